technique Open
pass
vertex
void main() { gl_Position = ftransform(); }
pixel
void main() { gl_FragColor = vec4(1.0); }
end
