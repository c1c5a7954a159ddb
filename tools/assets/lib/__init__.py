# Helpers for the asset generator: where files go (output), drawing, lettering and sounds, and whatever
# more than one screen draws: colours, buttons, cards, shapes, jingles, words said into a jingle, the
# speech popups and their heads, the butterflies, the book's finish, and the two figures (figure/).
