// The plane rotation that particle systems, transition control files and the ray tracer's
// scene transforms share, with its own value of pi so that every caller turns alike.
#pragma once

const double PiRotate = 3.14159265397938;

extern double RotatedX, RotatedY;   // the point the last RotateXYDegrees gave

// Turns (x, y) about the origin by angle degrees into RotatedX, RotatedY; 0 and 360 copy it.
void RotateXYDegrees(float angle, double x, double y);
