# The gems of the 3D level transition. The first pass draws the gem a little
# larger in a dark colour with no depth writes, which leaves a rim around the
# lit gem of the second pass. The camera position comes with its z negated.
technique Gem3D
pass
vertex
uniform mat4 worldViewProj;
void main()
{
    gl_Position = worldViewProj * gl_Vertex;
}
pixel
uniform vec4 globalFade;
void main()
{
    gl_FragColor = vec4(0.02, 0.01, 0.06, 0.85 * globalFade.x);
}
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
    toEye = vec3(cameraPosition.xy, -cameraPosition.z) - p.xyz;
    gl_Position = worldViewProj * gl_Vertex;
    gl_FrontColor = gl_Color;
}
pixel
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
    vec3 n = normalize(normal);
    vec3 l = normalize(toLight);
    vec3 h = normalize(l + normalize(toEye));
    float diffuse = abs(dot(n, l));
    float shine = pow(max(dot(n, h), 0.0), specularPower.x) * specularMaterialColor.a;
    vec3 lit = gl_Color.rgb * (ambientLightColor.rgb * ambientMaterialColor.rgb +
                               diffuseLightColor.rgb * diffuseMaterialColor.rgb * diffuse) +
               specularLightColor.rgb * specularMaterialColor.rgb * shine;
    gl_FragColor = vec4(lit, globalFade.x);
}
end
