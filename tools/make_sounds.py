#!/usr/bin/env python3
"""Renders the game's sounds with sox into assets/Sounds: effects in Sfx, music in Bgm.

    python3 tools/make_sounds.py            # rewrites the clips that changed
    python3 tools/make_sounds.py --check    # exits 1 if any clip would change
    python3 tools/make_sounds.py --stats    # prints length, peak and RMS of every clip

Every clip is mono, 16-bit, 22050 Hz WAV, built from sox's synthesizer only (tones, plucked
strings, noise, sweeps) so the whole set stays small and is made again the same way on any
machine with sox. sox runs with -R (repeatable noise), so a render is byte for byte the same; the
check still compares samples within two steps, which a different sox build's rounding keeps.
Voices would go to Voice; no voice line is played by the game, so none ships.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDS = os.path.join(ROOT, "assets", "Sounds")
RATE = 22050
FORMAT = ["-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer"]


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base, rest = name[0], name[1:]
    shift = 0
    if rest.startswith("#"):
        shift, rest = 1, rest[1:]
    elif rest.startswith("b"):
        shift, rest = -1, rest[1:]
    semis = steps[base] + shift + (int(rest) - 4) * 12
    return 440.0 * 2 ** (semis / 12.0)


class Renderer:
    def __init__(self, work):
        self.work = work
        self.count = 0

    def sox(self, *args):
        subprocess.run(["sox", "-R", "-V1", *args], check=True)

    def tmp(self):
        self.count += 1
        return os.path.join(self.work, "part%04d.wav" % self.count)

    def synth(self, seconds, voice, effects=()):
        """One voice of sox's synth: voice like ["sine", "440"] or ["pluck", "880"]."""
        out = self.tmp()
        self.sox("-n", *FORMAT, out, "synth", "%.4f" % seconds, *voice, *effects)
        return out

    def at(self, part, offset):
        """The part delayed by `offset` seconds."""
        if offset <= 0:
            return part
        out = self.tmp()
        self.sox(part, out, "pad", "%.4f" % offset)
        return out

    def mix(self, parts, effects=()):
        out = self.tmp()
        if len(parts) == 1:
            self.sox(parts[0], out, *effects)
        else:
            # -m scales each input by 1/n; the final gain sets the level anyway.
            self.sox("-m", *parts, out, *effects)
        return out

    def chain(self, parts, effects=()):
        out = self.tmp()
        self.sox(*parts, out, *effects)
        return out


def tone(r, seconds, freq, kind="sine", fade=0.01, effects=()):
    return r.synth(seconds, [kind, "%.3f" % freq], ["fade", "q", "0.004", "%.4f" % seconds, "%.4f" % fade, *effects])


def pluck(r, seconds, freq, effects=()):
    return r.synth(seconds, ["pluck", "%.3f" % freq], ["fade", "q", "0.002", "%.4f" % seconds, "%.4f" % (seconds * 0.6), *effects])


def noise(r, seconds, kind="whitenoise", effects=()):
    return r.synth(seconds, [kind], list(effects))


def level(db):
    """The last step of every clip: normalise its peak to `db` dBFS."""
    return ["gain", "-n", "%.1f" % db]


# Each clip: (folder, name, what it is made of, builder). Builders return a finished WAV path.
def clips():
    table = []

    def clip(folder, name, made_of):
        def add(fn):
            table.append((folder, name, made_of, fn))
            return fn
        return add

    @clip("Sfx", "ui_click", "a 40 ms 2.2 kHz sine tick with a fast fade")
    def _(r):
        return r.mix([tone(r, 0.04, 2200, fade=0.03)], level(-3))

    @clip("Sfx", "CloseBtn", "a 90 ms sine falling 900 to 500 Hz")
    def _(r):
        return r.mix([r.synth(0.09, ["sine", "900:500"], ["fade", "q", "0.003", "0.09", "0.05"])], level(-3))

    @clip("Sfx", "sfx_button_tap", "a 60 ms 1.4 kHz sine tap over a soft noise click")
    def _(r):
        return r.mix([tone(r, 0.06, 1400, fade=0.05),
                      noise(r, 0.015, effects=["highpass", "3000", "fade", "q", "0", "0.015", "0.012"])], level(-3))

    @clip("Sfx", "ui_select", "a 120 ms sine pop rising 660 to 990 Hz")
    def _(r):
        return r.mix([r.synth(0.12, ["sine", "660:990"], ["fade", "q", "0.003", "0.12", "0.08"])], level(-3))

    @clip("Sfx", "ui_click_showroom", "a 300 ms triangle sweep 300 to 1200 Hz (a garage door whoosh) over band noise")
    def _(r):
        return r.mix([r.synth(0.3, ["triangle", "300:1200"], ["fade", "q", "0.02", "0.3", "0.12"]),
                      noise(r, 0.3, "pinknoise", ["bandpass", "1500", "1q", "fade", "q", "0.05", "0.3", "0.2"])], level(-3))

    @clip("Sfx", "ui_click_map", "a paper rustle: three band-passed noise bursts over 260 ms")
    def _(r):
        bursts = [r.at(noise(r, 0.08, effects=["bandpass", "2500", "2q", "fade", "q", "0.005", "0.08", "0.06"]), t)
                  for t in (0.0, 0.09, 0.18)]
        return r.mix(bursts, level(-4))

    @clip("Sfx", "ui_unlock", "a padlock: a low noise clack then a plucked fifth E6 and B6")
    def _(r):
        clack = noise(r, 0.04, "brownnoise", ["lowpass", "900", "fade", "q", "0", "0.04", "0.03"])
        return r.mix([clack, r.at(pluck(r, 0.5, note("E6")), 0.06), r.at(pluck(r, 0.45, note("B6")), 0.12)], level(-2))

    @clip("Sfx", "ui_purchase", "a purchase chime: plucked B5, E6, G#6 in quick succession")
    def _(r):
        return r.mix([r.at(pluck(r, 0.5, note(n)), t) for n, t in (("B5", 0), ("E6", 0.08), ("G#6", 0.16))], level(-2))

    @clip("Sfx", "music_win", "a win jingle: square-wave arpeggio C5 E5 G5 then a held C6 chord with a plucked top")
    def _(r):
        notes = [(note("C5"), 0.0), (note("E5"), 0.15), (note("G5"), 0.3)]
        parts = [r.at(tone(r, 0.16, f, "square", 0.03, ["lowpass", "3000"]), t) for f, t in notes]
        parts += [r.at(tone(r, 0.9, note(n), "square", 0.6, ["lowpass", "2500"]), 0.45) for n in ("C5", "E5", "G5")]
        parts.append(r.at(pluck(r, 0.9, note("C6")), 0.45))
        return r.mix(parts, level(-2))

    @clip("Sfx", "music_lose", "a losing tune: a sawtooth falling G4 F#4 F4 and a long E4 with vibrato")
    def _(r):
        parts = [r.at(tone(r, 0.3, note(n), "sawtooth", 0.05, ["lowpass", "1800"]), t)
                 for n, t in (("G4", 0), ("F#4", 0.32), ("F4", 0.64))]
        parts.append(r.at(r.synth(0.9, ["sine", "%.2f" % note("E4")], ["synth", "0.9", "sine", "fmod", "5", "lowpass", "1800",
                                                                          "fade", "q", "0.02", "0.9", "0.5"]), 0.96))
        parts.append(r.at(tone(r, 0.9, note("E4"), "sawtooth", 0.5, ["lowpass", "1500"]), 0.96))
        return r.mix(parts, level(-2))

    @clip("Sfx", "ReviveCountdown", "a clock counting down: four tick-tock clicks at 1.0 and 0.8 kHz, 0.25 s apart")
    def _(r):
        ticks = [r.at(tone(r, 0.05, 1000 if i % 2 == 0 else 800, "square", 0.045, ["lowpass", "4000"]), i * 0.25) for i in range(4)]
        return r.mix(ticks, level(-3))

    @clip("Sfx", "car_screech_1", "a tyre squeal: a 1.8 kHz sine wobbling at 11 Hz over high-passed noise, 0.9 s")
    def _(r):
        squeal = r.synth(0.9, ["sine", "1800"], ["synth", "0.9", "sine", "fmod", "11", "fade", "q", "0.05", "0.9", "0.3"])
        hiss = noise(r, 0.9, effects=["highpass", "2500", "fade", "q", "0.05", "0.9", "0.4"])
        return r.mix([squeal, hiss], level(-3))

    @clip("Sfx", "car_screech_2", "a longer, lower squeal: 1.45 kHz sine wobbling at 7 Hz with a gliding tone, 1.1 s")
    def _(r):
        squeal = r.synth(1.1, ["sine", "1450"], ["synth", "1.1", "sine", "fmod", "7", "fade", "q", "0.04", "1.1", "0.4"])
        glide = r.synth(1.1, ["sine", "1600:1300"], ["fade", "q", "0.04", "1.1", "0.4"])
        hiss = noise(r, 1.1, effects=["highpass", "2200", "fade", "q", "0.05", "1.1", "0.5"])
        return r.mix([squeal, glide, hiss], level(-3))

    @clip("Sfx", "bike_accelerate", "an engine revving up: sawtooth and square sweeping 45 to 140 Hz, low-passed, with overdrive")
    def _(r):
        saw = r.synth(1.2, ["sawtooth", "45:140"], ["lowpass", "900", "overdrive", "8", "fade", "q", "0.05", "1.2", "0.3"])
        sq = r.synth(1.2, ["square", "22.5:70"], ["lowpass", "400", "fade", "q", "0.05", "1.2", "0.3"])
        return r.mix([saw, sq], level(-3))

    @clip("Sfx", "bike_stop", "an engine winding down to idle (sawtooth 130 to 45 Hz) with a short brake hiss")
    def _(r):
        saw = r.synth(0.8, ["sawtooth", "130:45"], ["lowpass", "700", "overdrive", "6", "fade", "q", "0.02", "0.8", "0.4"])
        hiss = noise(r, 0.35, effects=["bandpass", "4000", "1q", "fade", "q", "0.02", "0.35", "0.3"])
        return r.mix([saw, hiss], level(-4))

    @clip("Sfx", "Pickup_snd", "a bright two-note ding: plucked A5 then E6")
    def _(r):
        return r.mix([pluck(r, 0.3, note("A5")), r.at(pluck(r, 0.35, note("E6")), 0.1)], level(-2))

    @clip("Sfx", "check_point_customer_close", "a car door shutting: a low thump (brown noise under 250 Hz) and a latch click")
    def _(r):
        thump = noise(r, 0.18, "brownnoise", ["lowpass", "250", "fade", "q", "0.003", "0.18", "0.15"])
        body = tone(r, 0.15, 70, "sine", 0.13)
        latch = r.at(noise(r, 0.02, effects=["highpass", "3000", "fade", "q", "0", "0.02", "0.015"]), 0.05)
        return r.mix([thump, body, latch], level(-2))

    for i, (f0, f1, formant) in enumerate(((210, 260, 750), (180, 150, 600), (240, 300, 950)), start=1):
        @clip("Sfx", "check_point_customer_voice_%d" % i,
              "a short voiced call: a sawtooth gliding %d to %d Hz through vowel formants at %d and %d Hz" % (f0, f1, formant, formant * 2))
        def _(r, f0=f0, f1=f1, formant=formant):
            voice = r.synth(0.4, ["sawtooth", "%d:%d" % (f0, f1)], ["fade", "q", "0.04", "0.4", "0.15"])
            low = r.mix([voice], ["bandpass", str(formant), "4q"])
            high = r.mix([voice], ["bandpass", str(formant * 2), "5q"])
            return r.mix([low, high], level(-3))

    @clip("Sfx", "check_point", "a checkpoint chime: plucked C6 and G6 together with a sine bell")
    def _(r):
        return r.mix([pluck(r, 0.5, note("C6")), pluck(r, 0.5, note("G6")), tone(r, 0.5, note("C7"), "sine", 0.45)], level(-2))

    @clip("Sfx", "check_point_cash", "a coin clink: plucked C7 then E7, 60 ms apart")
    def _(r):
        return r.mix([pluck(r, 0.25, note("C7")), r.at(pluck(r, 0.3, note("E7")), 0.06)], level(-2))

    @clip("Sfx", "Cash Register", "a till: a drawer rattle (band noise) then a long bell ding A6 with its fifth")
    def _(r):
        rattle = noise(r, 0.15, effects=["bandpass", "3000", "2q", "tremolo", "40", "90", "fade", "q", "0.005", "0.15", "0.08"])
        bell = [r.at(pluck(r, 0.9, note(n)), 0.14) for n in ("A6", "E7")]
        ring = r.at(tone(r, 0.9, note("A6"), "sine", 0.8), 0.14)
        return r.mix([rattle, *bell, ring], level(-2))

    @clip("Sfx", "car_crash", "a crash: a brown-noise impact with overdrive, falling white-noise debris and a low thud")
    def _(r):
        impact = noise(r, 0.5, "brownnoise", ["lowpass", "1200", "overdrive", "20", "fade", "q", "0.002", "0.5", "0.45"])
        debris = r.at(noise(r, 0.6, effects=["highpass", "1800", "tremolo", "23", "70", "fade", "q", "0.01", "0.6", "0.5"]), 0.08)
        thud = tone(r, 0.3, 55, "sine", 0.28)
        return r.mix([impact, debris, thud], level(-1))

    @clip("Sfx", "trainHorn", "a two-tone train horn: sawtooth chord at 311 and 370 Hz (and octave), low-passed, 1.8 s")
    def _(r):
        parts = [tone(r, 1.8, f, "sawtooth", 0.3, ["lowpass", "1600"]) for f in (311.1, 370.0, 622.2)]
        return r.mix(parts, ["fade", "q", "0.08", "1.8", "0.3", *level(-2)])

    @clip("Sfx", "bike_horn", "a car horn: square waves at 420 and 500 Hz, low-passed, two short honks")
    def _(r):
        honk = lambda t: r.at(r.mix([tone(r, 0.18, 420, "square", 0.02), tone(r, 0.18, 500, "square", 0.02)], ["lowpass", "2000"]), t)
        return r.mix([honk(0.0), honk(0.24)], level(-3))

    @clip("Sfx", "LuckyWheelResult", "a prize fanfare: plucked G5 C6 E6 then a held G6 triad")
    def _(r):
        parts = [r.at(pluck(r, 0.3, note(n)), t) for n, t in (("G5", 0), ("C6", 0.1), ("E6", 0.2))]
        parts += [r.at(tone(r, 0.7, note(n), "triangle", 0.5), 0.3) for n in ("C6", "E6", "G6")]
        return r.mix(parts, level(-2))

    @clip("Sfx", "Coin", "a single coin: plucked B6 then E7")
    def _(r):
        return r.mix([pluck(r, 0.2, note("B6")), r.at(pluck(r, 0.25, note("E7")), 0.05)], level(-2))

    @clip("Sfx", "upgrade", "a level-up sparkle: a sine sweep 300 to 1500 Hz under rising plucks E6 G#6 B6 E7")
    def _(r):
        sweep = r.synth(0.8, ["sine", "300:1500"], ["fade", "q", "0.02", "0.8", "0.2"])
        sparks = [r.at(pluck(r, 0.3, note(n)), 0.15 * i) for i, n in enumerate(("E6", "G#6", "B6", "E7"))]
        return r.mix([sweep, *sparks], level(-2))

    # Whole cycles only (55 and 27.5 Hz over exactly one second, a 25 Hz throb) so the loop joins
    # without a click; the pitch is changed by the game as it plays.
    @clip("Sfx", "car_engine_loop", "an idling engine loop: 55 Hz sawtooth and 27.5 Hz square, low-passed, throbbing at 25 Hz, 1 s")
    def _(r):
        # The settled second of a longer render, its next 0.1 s faded into its start.
        saw = r.synth(2.2, ["sawtooth", "55"], ["lowpass", "600", "tremolo", "25", "40"])
        sq = r.synth(2.2, ["square", "27.5"], ["lowpass", "300"])
        return loop_crossfade(r, r.mix([saw, sq], ["overdrive", "4", "trim", "1", "1.1"]), 1.0, 0.1, level(-3))

    @clip("Bgm", "lazyHiphop", "a lazy hip-hop loop at 84 bpm, 4 bars: kick, snare, hats, a Rhodes-like seventh-chord pad and bass")
    def _(r):
        return render_music(r)

    return table


def loop_crossfade(r, path, seconds, fade, effects=()):
    """The first `seconds` of the clip with the `fade` seconds after them blended into its start,
    so the end runs on into the start as the render ran on."""
    import array
    with wave.open(path, "rb") as w:
        samples = array.array("h", w.readframes(w.getnframes()))
    n, f = int(seconds * RATE), int(fade * RATE)
    out = array.array("h", samples[:n])
    for i in range(f):
        t = i / f
        out[i] = int(round(samples[i] * t + samples[n + i] * (1 - t)))
    looped = r.tmp()
    with wave.open(looped, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())
    return r.mix([looped], effects)


def render_music(r):
    beat = 60.0 / 84
    bars = 4
    length = bars * 4 * beat
    kick = r.synth(0.25, ["sine", "90:40"], ["fade", "q", "0.002", "0.25", "0.2"])
    snare = r.mix([noise(r, 0.18, effects=["bandpass", "1800", "0.8q", "fade", "q", "0.002", "0.18", "0.16"]),
                   tone(r, 0.08, 190, "triangle", 0.07)])
    hat = noise(r, 0.04, effects=["highpass", "7000", "fade", "q", "0.001", "0.04", "0.035"])
    hits = []
    for b in range(bars):
        t0 = b * 4 * beat
        for k in (0.0, 1.75, 2.5):  # a laid-back kick pattern
            hits.append(r.at(kick, t0 + k * beat))
        for s in (1.0, 3.0):
            hits.append(r.at(snare, t0 + s * beat + 0.02))  # a little behind the beat
        for h in range(8):
            swing = 0.06 if h % 2 else 0.0
            hits.append(r.at(hat, t0 + (h * 0.5 + swing) * beat))
    drums = r.mix(hits, ["pad", "0", "%.4f" % length, "trim", "0", "%.4f" % length])
    chords = [("F3", "A3", "C4", "E4"), ("E3", "G3", "B3", "D4"), ("D3", "F3", "A3", "C4"), ("C3", "E3", "G3", "B3")]
    pads = []
    for b, chord in enumerate(chords):
        for n in chord:
            pads.append(r.at(r.synth(4 * beat, ["sine", "%.3f" % note(n)],
                                     ["tremolo", "3", "30", "fade", "q", "0.03", "%.4f" % (4 * beat), "0.6"]), b * 4 * beat))
    roots = ["F2", "E2", "D2", "C2"]
    bass = []
    for b, root in enumerate(roots):
        for k in (0.0, 2.5):
            bass.append(r.at(tone(r, 1.2 * beat, note(root), "triangle", 0.3), b * 4 * beat + k * beat))
    pad_mix = r.mix(pads, ["lowpass", "2000", "pad", "0", "%.4f" % length, "trim", "0", "%.4f" % length, "vol", "0.9"])
    bass_mix = r.mix(bass, ["pad", "0", "%.4f" % length, "trim", "0", "%.4f" % length])
    return r.mix([drums, pad_mix, bass_mix], ["trim", "0", "%.4f" % length, *level(-3)])


def read_frames(path):
    with wave.open(path, "rb") as w:
        return w.getnchannels(), w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())


def same_samples(a, b):
    if a[:3] != b[:3] or len(a[3]) != len(b[3]):
        return False
    import array
    x, y = array.array("h", a[3]), array.array("h", b[3])
    return all(abs(p - q) <= 2 for p, q in zip(x, y))


def stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    fields = {}
    for line in out.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            fields[parts[0].strip()] = parts[1]
    return fields.get("Length s"), fields.get("Pk lev dB"), fields.get("RMS lev dB")


def main():
    ap = argparse.ArgumentParser(description="Renders the game's sounds with sox.")
    ap.add_argument("--check", action="store_true", help="report clips that would change, write nothing")
    ap.add_argument("--stats", action="store_true", help="print every clip's length, peak and RMS")
    args = ap.parse_args()
    if shutil.which("sox") is None:
        print("make_sounds: sox is not installed (scripts/setup installs it)", file=sys.stderr)
        return 1
    table = clips()
    if args.stats:
        for folder, name, made_of, _ in table:
            length, peak, rms = stats(os.path.join(SOUNDS, folder, name + ".wav"))
            print("%-5s %-30s %6s s  peak %6s dB  RMS %6s dB  %s" % (folder, name, length, peak, rms, made_of))
        return 0
    changed = []
    with tempfile.TemporaryDirectory() as work:
        r = Renderer(work)
        for folder, name, _, build in table:
            made = build(r)
            rel = os.path.join(folder, name + ".wav")
            path = os.path.join(SOUNDS, rel)
            if os.path.exists(path) and same_samples(read_frames(path), read_frames(made)):
                continue
            changed.append(rel)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                shutil.copyfile(made, path)
    expected = {os.path.join(folder, name + ".wav") for folder, name, _, _ in table}
    for folder in ("Sfx", "Bgm", "Voice"):
        d = os.path.join(SOUNDS, folder)
        for f in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            rel = os.path.join(folder, f)
            if f.endswith(".wav") and rel not in expected:
                changed.append(rel + " (no longer made)")
                if not args.check:
                    os.remove(os.path.join(SOUNDS, rel))
    if args.check:
        for rel in changed:
            print("would change:", rel)
        return 1 if changed else 0
    print("wrote %d clip(s)" % len(changed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
