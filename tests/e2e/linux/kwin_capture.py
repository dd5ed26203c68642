#!/usr/bin/python3
"""A picture of a screen area from KWin on Wayland, which draws the title bars
of X windows itself, so that no X request can read them.

Usage: kwin_capture.py X Y WIDTH HEIGHT OUT.rgba  (prints "WIDTH HEIGHT")
KWin must run with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 on the session bus
in DBUS_SESSION_BUS_ADDRESS. The pixels are written as 8-bit RGBA.
"""
import os
import sys
import threading

import dbus

x, y, width, height = (int(v) for v in sys.argv[1:5])
out = sys.argv[5]
read_end, write_end = os.pipe()
chunks = []


def drain():
    with os.fdopen(read_end, "rb") as pipe:
        while True:
            chunk = pipe.read(1 << 16)
            if not chunk:
                break
            chunks.append(chunk)


reader = threading.Thread(target=drain)
reader.start()
shooter = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                         "org.kde.KWin.ScreenShot2")
try:
    meta = shooter.CaptureArea(x, y, width, height, {"native-resolution": True}, dbus.types.UnixFd(write_end))
finally:
    os.close(write_end)
reader.join(30)
data = b"".join(chunks)
w, h, stride, fmt = int(meta["width"]), int(meta["height"]), int(meta["stride"]), int(meta["format"])
# QImage's 32-bit formats (RGB32, ARGB32, ARGB32 premultiplied) hold each
# pixel as a native-endian 0xAARRGGBB word: B, G, R, A in memory here.
if fmt not in (4, 5, 6):
    sys.exit(f"kwin_capture: pixel format {fmt} not handled")
rows = []
for row in range(h):
    line = bytearray(data[row * stride:row * stride + w * 4])
    line[0::4], line[2::4] = line[2::4], line[0::4]
    if fmt == 4:
        line[3::4] = b"\xff" * w
    rows.append(bytes(line))
with open(out, "wb") as f:
    f.write(b"".join(rows))
print(w, h)
