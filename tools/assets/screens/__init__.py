# One module per screen (plus `common` and `shared` for what every screen shares). Each has
# `generate(out)`, which writes its files through the Output and records them; generate.py finds the
# modules by itself.
