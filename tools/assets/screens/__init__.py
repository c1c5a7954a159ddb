# One module per screen (plus `common` and `shared` for the sounds and images every screen shares). Each
# has `generate(out)`, which writes its files through the Output and records them; generate.py finds the
# modules by itself. A screen module imports from lib/ only, never from another screen module: what two
# screens draw alike lives there once.
