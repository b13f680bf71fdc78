# A picture with its light added over it, in one pass: Tex0 the picture,
# times the vertex colour; Tex1 the light, times Light, added by its own
# alpha, as an additive layer over the picture would add it.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform sampler2D Tex1;
uniform vec4 Light;
void main()
{
    vec4 picture = texture2D(Tex0, gl_TexCoord[0].xy) * gl_Color;
    vec4 light = texture2D(Tex1, gl_TexCoord[1].xy) * Light;
    gl_FragColor = vec4(picture.rgb + light.rgb * light.a, picture.a);
}
end
