#pragma once

// A pixel's or an LED's colour, 0 to 255 each.
struct Rgb {
    int red;
    int green;
    int blue;
};
