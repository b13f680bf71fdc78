# One shock wave drawn into the height map, where grey 128 is flat. Tex0 is
# the ring art around grey; Params holds the weights of the wave's four ages,
# already faded, so the ring starts strong and weakens as it spreads.
# The ring is drawn with an alpha that lets a weak ring land exactly on a
# flat map and blend into a ring already there.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform vec4 Params;
void main()
{
    float strength = dot(Params, vec4(1.0, 0.8, 0.55, 0.25));
    float height = (texture2D(Tex0, gl_TexCoord[0].xy).r - 0.5) * strength;
    float cover = min(1.0, abs(height) * 16.0);
    float level = 0.5 + sign(height) * max(abs(height), 0.0625);
    gl_FragColor = vec4(vec3(level), cover) * gl_Color;
}
end
