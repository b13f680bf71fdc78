# The tube the camera dives through. The technique has no passes: its caller
# draws the tube with the fixed-function pipeline, which is the flight's look.
# Blended by a GLSL pass the tube came out blue.
technique Tube3D
