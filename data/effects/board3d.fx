# The board model of the 3D level transition. The technique has no passes:
# its caller draws the board with the fixed-function pipeline, lit by the
# device, which is the flight's look.
technique Board3D
