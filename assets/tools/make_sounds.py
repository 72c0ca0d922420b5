#!/usr/bin/env python3
"""Writes the app's sound effects. Standard library only; run from anywhere.

sfx/newuserjoined.wav: a short two-tone chime (a rising fifth), 16-bit mono PCM at 44.1 kHz.
"""
import math
import os
import struct
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sfx", "newuserjoined.wav")


def tone(freq, seconds, volume=0.5):
    """A sine with a fast attack and an exponential fade, so the chime does not click."""
    n = int(RATE * seconds)
    samples = []
    for i in range(n):
        t = i / RATE
        envelope = min(1.0, t / 0.005) * math.exp(-5.0 * t / seconds)
        value = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
        samples.append(int(max(-1.0, min(1.0, volume * envelope * value / 1.25)) * 32767))
    return samples


def main():
    samples = tone(880.0, 0.16) + tone(1318.5, 0.28)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


if __name__ == "__main__":
    main()
