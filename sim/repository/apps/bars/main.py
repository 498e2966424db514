# A user app that draws colour bars across the panel (172 x 320 pixels of RGB565, upright) for five
# seconds, then ends.
import os
import struct
import time

WIDTH, HEIGHT = 172, 320
COLOURS = [0xF800, 0xFFE0, 0x07E0, 0x07FF, 0x001F, 0xF81F, 0xFFFF, 0x0000]
fb = os.environ.get("VORMAND_ROOT", "") + "/dev/fb0"
with open(fb, "r+b") as panel:
    bar = HEIGHT // len(COLOURS)
    for y in range(HEIGHT):
        colour = COLOURS[min(y // bar, len(COLOURS) - 1)]
        panel.write(struct.pack("<H", colour) * WIDTH)
time.sleep(5)
