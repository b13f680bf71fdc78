# The glowing disc at the far end of the tube, added to what is behind it.
# The technique has no passes: its caller draws the disc with the
# fixed-function pipeline, which is the flight's look.
technique TubeCap3D
