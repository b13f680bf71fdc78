# The board model of the 3D level transition: its texture lit by one point
# light, faded with the gems.
technique Board3D
pass
vertex
uniform mat4 world;
uniform mat4 worldViewProj;
uniform vec4 lightPosition;
uniform vec4 cameraPosition;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
void main()
{
    vec4 p = world * gl_Vertex;
    normal = (world * vec4(gl_Normal, 0.0)).xyz;
    toLight = lightPosition.xyz - p.xyz;
    toEye = cameraPosition.xyz - p.xyz;
    gl_Position = worldViewProj * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
pixel
uniform sampler2D Tex0;
uniform vec4 globalFade;
uniform vec4 ambientLightColor;
uniform vec4 diffuseLightColor;
uniform vec4 specularLightColor;
uniform vec4 ambientMaterialColor;
uniform vec4 diffuseMaterialColor;
uniform vec4 specularMaterialColor;
uniform vec4 specularPower;
varying vec3 normal;
varying vec3 toLight;
varying vec3 toEye;
void main()
{
    vec4 texel = texture2D(Tex0, gl_TexCoord[0].xy) * gl_Color;
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 h = normalize(l + normalize(toEye));
    float diffuse = abs(dot(n, l));
    float shine = pow(max(abs(dot(n, h)), 0.0), specularPower.x);
    vec3 lit = texel.rgb * (ambientLightColor.rgb * ambientMaterialColor.rgb * 0.35 +
                            diffuseLightColor.rgb * diffuseMaterialColor.rgb * diffuse * 0.75) +
               specularLightColor.rgb * specularMaterialColor.rgb * shine;
    gl_FragColor = vec4(lit, texel.a * globalFade.x);
}
end
