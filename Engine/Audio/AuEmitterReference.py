#!/usr/bin/env python3
"""The reference render of an emitter moving past the listener, computed with
numpy from the motion alone, for the emitter render test.

usage: AuEmitterReference.py <scene file> <output raw file>

The scene file holds one "name value..." pair a line:
  rate R            output rate (the source plays at its own rate R)
  block F           frames a pass
  blocks N          passes
  start x y z       the emitter's position in the first pass (device units)
  velocity x y z    its velocity in device units a second
  forward x y z     the listener's forward vector (listener at the origin,
  up x y z          at rest)
  distance D        the kit's units a metre (the speed of sound is 343 D)
  doppler S         the kit's doppler scale
  source PATH       mono float WAV
The output is N x F frames x 2 little-endian float32, left then right.

Pass k places the emitter at start + velocity x k x F / R. Its velocity is
measured between two passes, so the first pass has none. The kit holds the
speaker gains and the doppler pitch of a 3D channel for a whole block:
flat rolloff, no spread, the constant-power pan of the direction's
sideways share, and the source read with Catmull-Rom at the pitch.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Kits", "Sound"))
from SoundMixReference import catmull_rom, read_wav  # noqa: E402

SPEED_OF_SOUND = 343.0
SPEED_LIMIT = 0.9


def read_scene(path):
    scene = {}
    for line in open(path):
        parts = line.split()
        if parts:
            scene[parts[0]] = parts[1:]
    return scene


def basis(forward, up):
    side = np.cross(up, forward)
    right = side / np.linalg.norm(side)
    forward = forward / np.linalg.norm(forward)
    return right, np.cross(forward, right), forward


def gains(position, right, up, forward):
    local = np.array([position @ right, position @ up, position @ forward])
    horizontal = np.hypot(local[0], local[2])
    level = horizontal / np.linalg.norm(local)
    azimuth = np.arctan2(local[0], local[2])
    pan = np.clip(np.sin(azimuth) * level, -1, 1)
    angle = (pan + 1) * np.pi / 4
    return np.array([np.cos(angle), np.sin(angle)])


def pitch(position, velocity, distance_factor, doppler_scale):
    speed = SPEED_OF_SOUND * distance_factor
    to_source = position / np.linalg.norm(position)
    along = np.clip(velocity @ to_source * doppler_scale, -SPEED_LIMIT * speed, SPEED_LIMIT * speed)
    return np.float32(speed / (speed + along))


def main():
    scene = read_scene(sys.argv[1])
    rate, block, blocks = int(scene["rate"][0]), int(scene["block"][0]), int(scene["blocks"][0])
    start = np.array([float(v) for v in scene["start"]])
    velocity = np.array([float(v) for v in scene["velocity"]])
    right, up, forward = basis(np.array([float(v) for v in scene["forward"]]),
                               np.array([float(v) for v in scene["up"]]))
    distance_factor, doppler_scale = float(scene["distance"][0]), float(scene["doppler"][0])
    source, _ = read_wav(scene["source"][0])
    out = np.zeros((blocks * block, 2))
    read = 0.0
    for k in range(blocks):
        position = start + velocity * (k * block / rate)
        moving = velocity if k > 0 else np.zeros(3)
        step = float(pitch(position, moving, distance_factor, doppler_scale))
        positions = read + step * np.arange(block, dtype=np.float64)
        read = positions[-1] + step
        voice = catmull_rom(source, positions)[:, 0]
        out[k * block:(k + 1) * block] = voice[:, None] * gains(position, right, up, forward)[None, :]
    out.astype("<f4").tofile(sys.argv[2])


if __name__ == "__main__":
    main()
