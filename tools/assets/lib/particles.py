"""Particle emitter files: XML property lists in the widely used particle-designer key set, written
from a table of defaults that each effect overrides by key.

The keys written (every file has all of them; sizes and distances in design points, times in seconds,
angles in degrees, colours 0..1):

    maxParticles                     most particles alive at once (integer)
    emissionRate                     particles born per second; maxParticles / particleLifespan keeps the
                                     pool just full
    duration                         seconds the emitter runs; -1 = until it is stopped
    emitterType                      0 = gravity mode, the only mode the game's effects use (integer)
    sourcePositionx, sourcePositiony                where the emitter sits in its own node (0, 0)
    sourcePositionVariancex, sourcePositionVariancey  spread of the birth point, +/- each way
    angle, angleVariance             direction of travel at birth (0 = right, 90 = up)
    speed, speedVariance             speed at birth, points per second
    gravityx, gravityy               constant acceleration, points per second squared (y up)
    radialAcceleration, radialAccelVariance          acceleration away from the source (negative pulls in)
    tangentialAcceleration, tangentialAccelVariance  acceleration across the radius (makes swirls)
    particleLifespan, particleLifespanVariance       seconds a particle lives
    startParticleSize, startParticleSizeVariance     size at birth, points across
    finishParticleSize, finishParticleSizeVariance   size at death
    rotationStart, rotationStartVariance             spin at birth, degrees
    rotationEnd, rotationEndVariance                 spin at death
    startColorRed/Green/Blue/Alpha                   colour at birth, multiplied with the texture
    startColorVarianceRed/Green/Blue/Alpha           +/- on each component at birth
    finishColorRed/Green/Blue/Alpha                  colour at death (the colour is blended in between)
    finishColorVarianceRed/Green/Blue/Alpha          +/- on each component at death
    blendFuncSource, blendFuncDestination            GL blend factors (integers): 770/771 = normal
                                                     alpha blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                                     770/1 = additive glow
    textureFileName                  the particle image, relative to the folder of the plist

Colour variances are applied per component and the result is clamped to 0..1.
"""

import plistlib

from lib.output import GeneratorError

INTEGER_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}

GL_ONE = 1
GL_SRC_ALPHA = 770
GL_ONE_MINUS_SRC_ALPHA = 771

# A still, white, endless emitter: each effect changes what makes it itself.
DEFAULTS = {
    "maxParticles": 50,
    "emissionRate": 50.0,
    "duration": -1.0,
    "emitterType": 0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "angle": 90.0, "angleVariance": 0.0,
    "speed": 0.0, "speedVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "startParticleSize": 16.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 16.0, "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "blendFuncSource": GL_SRC_ALPHA, "blendFuncDestination": GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "",
}
for _when in ("start", "finish"):
    for _part in ("Red", "Green", "Blue", "Alpha"):
        DEFAULTS[f"{_when}Color{_part}"] = 1.0
        DEFAULTS[f"{_when}ColorVariance{_part}"] = 0.0


def colour(when, red, green, blue, alpha, variance=(0.0, 0.0, 0.0, 0.0)):
    """The eight colour keys for `when` ("start" or "finish") as a dict to merge into an effect."""
    keys = {}
    for part, value, spread in zip(("Red", "Green", "Blue", "Alpha"), (red, green, blue, alpha), variance):
        keys[f"{when}Color{part}"] = float(value)
        keys[f"{when}ColorVariance{part}"] = float(spread)
    return keys


def emitter(settings):
    """The full key set: DEFAULTS with `settings` laid over it; an unknown key is a typo, not a choice."""
    unknown = sorted(set(settings) - set(DEFAULTS))
    if unknown:
        raise GeneratorError(f"unknown particle keys: {', '.join(unknown)}")
    merged = dict(DEFAULTS, **settings)
    if not merged["textureFileName"]:
        raise GeneratorError("a particle effect needs a textureFileName")
    for key, value in merged.items():
        if key in INTEGER_KEYS:
            merged[key] = int(value)
        elif key != "textureFileName":
            merged[key] = float(value)
    return merged


def write_plist(out, rel, settings):
    """Writes the emitter as the XML property list asset `rel` (keys sorted, so the bytes are stable)."""
    data = plistlib.dumps(emitter(settings), fmt=plistlib.FMT_XML, sort_keys=True)
    out.write_bytes(rel, data)
