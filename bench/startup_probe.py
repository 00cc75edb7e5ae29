#!/usr/bin/env python3
"""How long a command takes from exec to its first sound or its first paint.

  startup_probe.py sound MONITOR -- COMMAND...
  startup_probe.py paint -- COMMAND...

sound: records the PulseAudio source MONITOR (a null sink's monitor) from
before the exec and prints the seconds from the exec to the first sample
that is not zero. paint: grabs the X root window (DISPLAY) over and over and
prints the seconds from the exec to the first grab that differs from the
screen before it. The command is then ended with SIGTERM. Both peers are
measured the same way, so the recorder's and the grabs' own latencies
(a few milliseconds) fall on both sides alike.
"""
import ctypes
import os
import signal
import subprocess
import sys
import threading
import time

RATE = 48000
FRAME = 4  # 16-bit stereo


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def first_sound(monitor, command, timeout=15.0):
    recorder = subprocess.Popen(
        ["parec", "-d", monitor, "--raw", "--format=s16le", f"--rate={RATE}", "--channels=2", "--latency-msec=2"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
    state = {"start": None, "sound": None, "running": threading.Event()}
    received = [0]

    def read():
        while True:
            chunk = recorder.stdout.read(4096)
            if not chunk:
                return
            now = time.monotonic()
            received[0] += len(chunk)
            if received[0] >= RATE * FRAME // 10:  # 100 ms of silence: the recorder runs
                state["running"].set()
            if state["start"] is None or state["sound"] is not None:
                continue
            samples = memoryview(chunk).cast("h")
            for i, v in enumerate(samples):
                if v != 0:
                    # The chunk arrived now; the sample came that much earlier.
                    state["sound"] = now - (len(samples) - i) / 2 / RATE
                    break

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    if not state["running"].wait(10):
        recorder.kill()
        raise SystemExit("the monitor does not record")
    state["start"] = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = state["start"] + timeout
    while state["sound"] is None and time.monotonic() < deadline:
        time.sleep(0.001)
    stop(process)
    recorder.kill()
    recorder.wait()
    if state["sound"] is None:
        raise SystemExit("no sound")
    return state["sound"] - state["start"]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def first_paint(command, timeout=15.0):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("no X display")
    root = x.XDefaultRootWindow(display)
    width, height = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)

    def grab():
        image = x.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        x.XDestroyImage(image)
        return data

    before = grab()
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    painted = None
    while time.monotonic() < start + timeout:
        taken = time.monotonic()
        if grab() != before:
            # The change happened between the previous grab and this one.
            painted = taken
            break
    stop(process)
    if painted is None:
        raise SystemExit("nothing was painted")
    return painted - start


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "sound" and sys.argv[3] == "--":
        print(f"{first_sound(sys.argv[2], sys.argv[4:]):.4f}")
    elif len(sys.argv) >= 4 and sys.argv[1] == "paint" and sys.argv[2] == "--":
        print(f"{first_paint(sys.argv[3:]):.4f}")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
