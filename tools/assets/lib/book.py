"""The storybook button a level's last step shows: its "BookComplete" animation, the book bouncing in
while its glow turns behind it."""

from lib import editor_scene as es

FPS = 60


def book_timeline():
    return {"fps": FPS, "duration": 120, "animations": [{"name": "BookComplete", "start": 0, "end": 120}],
            "tracks": [
                es.track("book", "scale", [es.key(0, [0.6, 0.6], "elasticInOut"), es.key(40, [1.15, 1.15], "sineInOut"),
                                           es.key(80, [1, 1])]),
                es.track("glow", "opacity", [es.key(0, 0), es.key(40, 255), es.key(100, 255), es.key(120, 0)]),
                es.track("glow", "rotation", [es.key(0, 0), es.key(120, 90)]),
            ]}
