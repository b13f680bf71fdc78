# two techniques
technique Default
pass
vertex
void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }
end
pixel
uniform sampler2D tex;
void main() { gl_FragColor = texture2D(tex, gl_TexCoord[0].xy); }
end
pass
technique Plain
pass
pixel
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
end
