# The gems of the 3D level transition. The technique has no passes: its
# caller draws each gem once with the fixed-function pipeline, lit by the
# device, which is the flight's look. Lit by GLSL passes the gems came out as
# dark silhouettes.
technique Gem3D
