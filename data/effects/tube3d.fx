# The tube the camera dives through: warp lines (stage 0) streaming along it
# over the hyperspace clouds (stage 1), both scrolled by the tube's clock.
# alphaVals: the lines' and the clouds' fade-ins, then their weights.
technique Tube3D
pass
vertex
uniform mat4 worldViewProj;
void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
pixel
uniform sampler2D Tex0;
uniform sampler2D Tex1;
uniform vec4 time;
uniform vec4 alphaVals;
void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 lines = texture2D(Tex0, vec2(uv.x, uv.y * 1.5 + time.x * 1.2)).rgb;
    vec3 clouds = texture2D(Tex1, vec2(uv.x * 0.5 + time.x * 0.03, fract(uv.y * 0.35 + time.x * 0.15))).rgb;
    vec3 colour = clouds * alphaVals.y * alphaVals.w + lines * alphaVals.x * alphaVals.z;
    gl_FragColor = vec4(colour * gl_Color.rgb, 1.0);
}
end
