"""The program's icon as a drawing: a square split into a black and a white
half with a fan of twelve coloured spokes over it, the scene the program shows.

Coordinates are in units of the 32 x 32 icon resource, x to the right and y
down, (0, 0) the top-left corner and pixel (i, j) of the resource the square
from (i, j) to (i + 1, j + 1). Every picture of the icon (the resource, the
PNGs at each size, the SVG) is made from what is defined here.

Only the standard library is used.
"""

import math

SIZE = 32                 # the side of the drawing
CENTRE = SIZE / 2.0       # the fan's centre, on both axes
INNER_RADIUS = 2.0        # the spokes start here ...
OUTER_RADIUS = 15.0       # ... and end here
SPOKES = 12               # each spoke is one of 2 * SPOKES equal sectors, every other one
SECTOR_DEGREES = 360.0 / (2 * SPOKES)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def hsv_to_rgb(hue):
    """A fully saturated, fully bright colour of the given hue in [0, 1)."""
    sector = hue * 6.0
    i = int(sector) % 6
    f = sector - int(sector)
    up = int(round(255 * f))
    down = 255 - up
    return [(255, up, 0), (down, 255, 0), (0, 255, up), (0, down, 255), (up, 0, 255), (255, 0, down)][i]


# The colours the drawing uses: the two halves, then the spokes in the order
# of their angles (the first spoke starts at 3 o'clock and turns clockwise).
PALETTE = [BLACK, WHITE] + [hsv_to_rgb(i / SPOKES) for i in range(SPOKES)]
SPOKE_COLOURS = PALETTE[2:]


def spoke_angles(spoke):
    """The start and end angle of a spoke, in degrees clockwise from 3 o'clock."""
    start = 2 * spoke * SECTOR_DEGREES
    return start, start + SECTOR_DEGREES


def region_at(x, y):
    """The palette index of the drawing at the point (x, y)."""
    dx, dy = x - CENTRE, y - CENTRE
    radius = math.hypot(dx, dy)
    if INNER_RADIUS <= radius <= OUTER_RADIUS:
        angle = math.atan2(dy, dx) % (2 * math.pi)
        sector = angle / (2 * math.pi) * (2 * SPOKES)
        if int(sector) % 2 == 0:
            return 2 + int(sector) // 2
    return 0 if x < CENTRE else 1


def distance_to_an_edge(x, y):
    """How far the point (x, y) lies from the nearest place where the colour
    may change: the two circles, the sides of the sectors and the line between
    the halves. Nearer than this, a picture's pixel may mix colours."""
    dx, dy = x - CENTRE, y - CENTRE
    radius = math.hypot(dx, dy)
    nearest = min(abs(radius - INNER_RADIUS), abs(radius - OUTER_RADIUS), abs(dx))
    for side in range(2 * SPOKES):
        angle = math.radians(side * SECTOR_DEGREES)
        ux, uy = math.cos(angle), math.sin(angle)
        along = min(max(dx * ux + dy * uy, INNER_RADIUS), OUTER_RADIUS)
        nearest = min(nearest, math.hypot(dx - along * ux, dy - along * uy))
    return nearest
