# The glowing disc at the far end of the tube, added to what is behind it and
# pulsing slowly with the tube's clock.
technique TubeCap3D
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
uniform vec4 time;
void main()
{
    float pulse = 0.85 + 0.15 * sin(time.x * 5.0);
    gl_FragColor = vec4(texture2D(Tex0, gl_TexCoord[0].xy).rgb * pulse, 1.0) * gl_Color;
}
end
