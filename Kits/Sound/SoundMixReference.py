#!/usr/bin/env python3
"""The reference mix of the sound kit's mix tests, computed with numpy from
the same sources and settings as the kit's offline render.

usage: SoundMixReference.py <scene file> <output raw file>

The scene file's first line is "<frames> <output rate>"; each further line
is one voice: "<wav file> <volume> <pan> <start frame> <frequency>
<loop count> <loop start> <loop end>" (loop count -2 for no loop). The
output is frames x 2 little-endian float32, left then right.

Each voice reads its source with 4-point Catmull-Rom interpolation at
position k x frequency / rate (zeros outside the sound); a looping voice
(played at its own rate) repeats frames loop start..loop end loop count
times. A mono voice is panned at constant power, a stereo one balanced.
"""
import struct
import sys

import numpy as np


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + ": not a WAV file")
    at, channels, rate, samples = 12, 0, 0, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            kind, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if kind != 3 or bits != 32:
                raise ValueError(path + ": the reference reads float WAV only")
        elif tag == b"data":
            samples = np.frombuffer(body, dtype="<f4").astype(np.float64)
        at += 8 + size + (size & 1)
    return samples.reshape(-1, channels), rate


def catmull_rom(source, positions):
    padded = np.concatenate([np.zeros((1, source.shape[1])), source, np.zeros((2, source.shape[1]))])
    whole = np.floor(positions).astype(np.int64)
    t = (positions - whole)[:, None]
    p0, p1, p2, p3 = (padded[whole + i] for i in range(4))
    return p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)))


def voice_frames(source, frames, rate, frequency, loop_count, loop_start, loop_end):
    """The voice's frames from its start, until it ends or frames are made."""
    if loop_count == -2:
        step = frequency / rate
        count = min(frames, int(np.ceil(len(source) / step)))
        positions = np.arange(count, dtype=np.float64) * step
        return catmull_rom(source, positions[positions < len(source)])
    order = list(range(0, loop_end + 1))
    loop = list(range(loop_start, loop_end + 1))
    if loop_count < 0:
        while len(order) < frames:
            order += loop
    else:
        order += loop * loop_count + list(range(loop_end + 1, len(source)))
    return source[np.array(order[:frames])]


def main():
    lines = [line.split() for line in open(sys.argv[1]) if line.strip()]
    frames, rate = int(lines[0][0]), int(lines[0][1])
    mix = np.zeros((frames, 2))
    for name, volume, pan, start, frequency, loop_count, loop_start, loop_end in lines[1:]:
        source, _ = read_wav(name)
        volume, pan, start = float(volume), float(pan), int(start)
        voice = voice_frames(source, frames - start, rate, float(frequency), int(loop_count), int(loop_start),
                             int(loop_end))
        if source.shape[1] == 1:
            angle = (pan + 1) * np.pi / 4
            gains = np.array([np.cos(angle), np.sin(angle)])
            placed = voice[:, 0:1] * gains[None, :]
        else:
            placed = voice[:, :2] * np.array([min(1, 1 - pan), min(1, 1 + pan)])[None, :]
        mix[start:start + len(placed)] += volume * placed
    mix.astype("<f4").tofile(sys.argv[2])


if __name__ == "__main__":
    main()
