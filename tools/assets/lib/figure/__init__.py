# The princess and the young man: what they are made of, their parts, their skeletons and timelines,
# and the wardrobe's items that fit her. screens/characters.py writes them out.
