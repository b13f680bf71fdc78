# The screen redrawn through the height map: each pixel reads the screen copy
# (Tex0) from a point pushed along the slope of the map (Tex1), so a ring in
# the map bends the picture like a lens. Params.xy scale the push across and
# down; a flat map reads every pixel from where it is.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform sampler2D Tex1;
uniform vec4 Params;
void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    const float step = 0.004;
    float left = texture2D(Tex1, uv - vec2(step, 0.0)).r;
    float right = texture2D(Tex1, uv + vec2(step, 0.0)).r;
    float up = texture2D(Tex1, uv - vec2(0.0, step)).r;
    float down = texture2D(Tex1, uv + vec2(0.0, step)).r;
    // Height per unit of texture space: a full swing of the map across a
    // tenth of the screen pushes by a few percent of it.
    vec2 slope = vec2(right - left, down - up) / (2.0 * step);
    vec4 colour = texture2D(Tex0, uv - slope * Params.xy * 0.25);
    gl_FragColor = vec4(colour.rgb * gl_Color.rgb, 1.0);
}
end
