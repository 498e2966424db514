# A user app that draws a green square in the middle of the panel (172 x 320 pixels of RGB565, upright)
# for ten seconds, then ends.
import os
import struct
import time

WIDTH, HEIGHT, SIDE = 172, 320, 100
fb = os.environ.get("VORMAND_ROOT", "") + "/dev/fb0"
green = struct.pack("<H", 0x07E0) * SIDE
with open(fb, "r+b") as panel:
    left, top = (WIDTH - SIDE) // 2, (HEIGHT - SIDE) // 2
    for y in range(top, top + SIDE):
        panel.seek((y * WIDTH + left) * 2)
        panel.write(green)
time.sleep(10)
