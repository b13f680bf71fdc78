# One step of the slow drift under an open dialog: each pixel reads from a
# point pushed by three small waves. Params.x scales the strength; yzw are the
# waves' amplitudes, already timed.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform vec4 Params;
void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 push = vec2(Params.y * sin(uv.y * 12.0 + Params.w * 300.0) + Params.w * cos(uv.x * 9.0),
                     Params.z * sin(uv.x * 10.0 + Params.y * 300.0) + Params.y * cos(uv.y * 7.0));
    vec4 colour = texture2D(Tex0, uv + push * Params.x);
    gl_FragColor = vec4(colour.rgb, 1.0) * gl_Color;
}
end
