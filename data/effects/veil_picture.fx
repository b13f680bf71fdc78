# The backdrop's risen copy with a still picture over it, in one pass: Tex0
# the copy, times the vertex colour, laid as a plain copy; Tex1 the picture as
# a kept picture holds it (its colour already weighted, in its alpha the
# share of what lies beneath that still shows), added over the copy as its
# own lay would blend it. Where the picture drew nothing (alpha one) the copy
# shows as it is, alpha and all.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform sampler2D Tex1;
void main()
{
    vec4 veil = texture2D(Tex0, gl_TexCoord[0].xy) * gl_Color;
    vec4 picture = texture2D(Tex1, gl_TexCoord[1].xy);
    float alpha = picture.a < 1.0 ? min(1.0, picture.a + veil.a * picture.a) : veil.a;
    gl_FragColor = vec4(picture.rgb + veil.rgb * picture.a, alpha);
}
end
