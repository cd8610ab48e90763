"""The four particle effects, in particle-designer keys (sizes in px, angles in degrees, y up).

Textures are white soft dots drawn in effects.py; the colours here tint them. An emitter emits
maxParticles / particleLifespan particles a second, so the short bursts carry a large maximum to
throw out enough particles within their duration.
"""

ADDITIVE = {"blendFuncSource": 770, "blendFuncDestination": 1}
NORMAL = {"blendFuncSource": 770, "blendFuncDestination": 771}


def colour(prefix, r, g, b, a):
    return {f"{prefix}Red": r, f"{prefix}Green": g, f"{prefix}Blue": b, f"{prefix}Alpha": a}


def effect(name, texture, **values):
    base = {"configName": name, "textureFileName": texture, "emitterType": 0,
            "sourcePositionx": 0, "sourcePositiony": 0}
    base.update(values)
    return base


PARTICLES = {
    # hard drop: a quick spray of sparks thrown up and out from each block
    "block_ptx_01.plist": effect(
        "block_ptx_01", "particle_spark.png", duration=0.1, maxParticles=90, particleLifespan=0.45,
        particleLifespanVariance=0.15, angle=90, angleVariance=75, speed=190, speedVariance=70,
        gravityy=-520, sourcePositionVariancex=14, sourcePositionVariancey=6,
        startParticleSize=16, startParticleSizeVariance=6, finishParticleSize=3,
        **colour("startColor", 1.0, 0.95, 0.6, 1.0), **colour("startColorVariance", 0, 0.05, 0.3, 0),
        **colour("finishColor", 1.0, 0.55, 0.1, 0.0), **ADDITIVE),
    # soft-drop landing: a small pale puff that spreads and fades
    "block_ptx_common.plist": effect(
        "block_ptx_common", "particle_puff.png", duration=0.08, maxParticles=26, particleLifespan=0.35,
        particleLifespanVariance=0.1, angle=90, angleVariance=90, speed=45, speedVariance=20,
        sourcePositionVariancex=12, sourcePositionVariancey=4, startParticleSize=22,
        startParticleSizeVariance=6, finishParticleSize=38,
        **colour("startColor", 0.85, 0.92, 1.0, 0.55), **colour("finishColor", 0.85, 0.92, 1.0, 0.0), **NORMAL),
    # fever: flames licking up from the board's bottom edge ...
    "fever_bot.plist": effect(
        "fever_bot", "particle_flame.png", duration=-1, maxParticles=110, particleLifespan=0.7,
        particleLifespanVariance=0.2, angle=90, angleVariance=12, speed=120, speedVariance=40,
        gravityy=60, sourcePositionVariancex=190, sourcePositionVariancey=4, startParticleSize=46,
        startParticleSizeVariance=14, finishParticleSize=10,
        **colour("startColor", 1.0, 0.6, 0.12, 0.65), **colour("startColorVariance", 0, 0.15, 0.1, 0.1),
        **colour("finishColor", 1.0, 0.15, 0.05, 0.0), **ADDITIVE),
    # ... and down from its top edge
    "fever_top.plist": effect(
        "fever_top", "particle_flame.png", duration=-1, maxParticles=80, particleLifespan=0.6,
        particleLifespanVariance=0.2, angle=270, angleVariance=12, speed=110, speedVariance=40,
        gravityy=-40, sourcePositionVariancex=190, sourcePositionVariancey=4, startParticleSize=38,
        startParticleSizeVariance=12, finishParticleSize=8,
        **colour("startColor", 1.0, 0.7, 0.2, 0.75), **colour("startColorVariance", 0, 0.15, 0.1, 0.1),
        **colour("finishColor", 1.0, 0.2, 0.05, 0.0), **ADDITIVE),
}
