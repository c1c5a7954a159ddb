# Shared helpers for the asset generator: where files go and how sounds are made.
