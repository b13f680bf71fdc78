# The picture behind an open dialog, in grey and darkened.
# Params.x: how far toward grey and dark, 0 to 0.75; Params.yzw: a slowly
# turning phase that shifts the sampling by a fraction of a texel.
technique Default
pass
pixel
uniform sampler2D Tex0;
uniform vec4 Params;
void main()
{
    vec2 uv = gl_TexCoord[0].xy + Params.yz * 0.0008;
    vec4 colour = texture2D(Tex0, uv);
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 toned = mix(colour.rgb, vec3(grey), min(1.0, Params.x * 1.34));
    toned *= 1.0 - Params.x * 0.6;
    gl_FragColor = vec4(toned, 1.0) * gl_Color;
}
end
