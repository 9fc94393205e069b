#!/usr/bin/python3
"""Writes each comparison scene as .l3d and as .pov, traces the first with qvtrace and the
second with POV-Ray at the same size, and checks that every channel agrees within one level.
Only silhouette pixels may differ more: rays that graze a sphere (the tracer misses below a
discriminant of 0.001) or run along a triangle's edge; a few dozen of 76,800 are allowed.
usage: povcompare.py <qvtrace> <work folder> [povray]"""
import subprocess
import sys

from PIL import Image

W, H = 320, 240
MAX_SILHOUETTE_PIXELS = 40

# Objects in the scene file's frame; POV-Ray gets z negated. Each surface:
# (colour, ambient, diffuse, brilliance).
SCENES = {
    "spheres": {
        "lights": [((6, 8, 10), (1, 1, 1))],
        "objects": [
            ("sphere", (0, 0, 0), 2.5, ((1, 0.2, 0.2), 0.1, 0.7, 1)),
            ("sphere", (-4, 1.5, -2), 1.5, ((0.2, 0.9, 0.3), 0.2, 0.6, 2)),
            ("sphere", (4, -1, 3), 1.2, ((0.3, 0.4, 1.0), 0.1, 0.8, 1)),
            ("sphere", (0, -104, 0), 100, ((0.8, 0.8, 0.8), 0.1, 0.7, 1)),
        ],
    },
    "triangles": {
        "lights": [((-5, 9, 12), (1, 1, 1))],
        "objects": [
            ("tri", ((-3, -2, 0), (3, -2, 0), (0, 3, -1)), ((0.9, 0.7, 0.2), 0.15, 0.7, 1)),
            ("tri", ((3, -2, 0), (3, -2, -6), (0, 3, -1)), ((0.2, 0.7, 0.9), 0.15, 0.7, 1)),
            ("tri", ((-8, -3, 8), (8, -3, 8), (0, -3, -12)), ((0.7, 0.7, 0.7), 0.1, 0.8, 1)),
            ("sphere", (-1, 0, 3), 0.8, ((1, 1, 1), 0.1, 0.6, 1)),
        ],
    },
    "lights": {
        "lights": [((8, 6, 6), (0.6, 0.2, 0.2)), ((-8, 6, 6), (0.2, 0.2, 0.6)), ((0, 10, -4), (0.3, 0.3, 0.3))],
        "objects": [
            ("sphere", (0, 0, 0), 2, ((1, 1, 1), 0.1, 0.8, 1)),
            ("sphere", (0, 3, 1), 0.7, ((1, 0.9, 0.5), 0.1, 0.8, 1)),
            ("tri", ((-10, -2, 10), (10, -2, 10), (0, -2, -10)), ((0.9, 0.9, 0.9), 0.05, 0.9, 1)),
        ],
    },
}


def l3d(scene):
    out = ["<specular 0><reflectivity 0><transparency 0>\n"]
    for position, colour in scene["lights"]:
        out.append("<color %g %g %g><position %g %g %g><object light \"l\">\n" % (colour + position))
    for kind, geometry, *rest in scene["objects"]:
        size = rest[0] if kind == "sphere" else None
        colour, ambient, diffuse, brilliance = rest[-1]
        out.append("<color %g %g %g><ambient %g><diffuse %g><brilliance %g>" % (colour + (ambient, diffuse, brilliance)))
        if kind == "sphere":
            out.append("<position %g %g %g><radius %g><object sphere \"s\">\n" % (geometry + (size,)))
        else:
            for i, v in enumerate(geometry):
                out.append("<vtx%d %g %g %g>" % ((i,) + v))
            out.append("<object tri \"t\">\n")
    return "".join(out)


def pov(scene):
    def p(v):
        return "<%r, %r, %r>" % (float(v[0]), float(v[1]), float(-v[2]))

    out = [
        "global_settings { assumed_gamma 1.0 ambient_light rgb 1 }\n",
        "camera { location <0, 0, -14> direction <%r, %r, 1> right x up y }\n" % (-0.5 / W, -0.5 / H),
    ]
    for position, colour in scene["lights"]:
        out.append("light_source { %s color rgb <%r, %r, %r> }\n" % ((p(position),) + colour))
    for kind, geometry, *rest in scene["objects"]:
        colour, ambient, diffuse, brilliance = rest[-1]
        texture = (
            "texture { pigment { color rgb <%r, %r, %r> } finish { ambient %r diffuse %r brilliance %r specular 0 } }"
            % (colour + (ambient, diffuse, brilliance))
        )
        if kind == "sphere":
            out.append("sphere { %s, %r %s }\n" % (p(geometry), float(rest[0]), texture))
        else:
            out.append("triangle { %s, %s, %s %s }\n" % (p(geometry[0]), p(geometry[1]), p(geometry[2]), texture))
    return "".join(out)


def main():
    qvtrace, work = sys.argv[1], sys.argv[2]
    povray = sys.argv[3] if len(sys.argv) > 3 else "povray"
    failed = False
    for name, scene in SCENES.items():
        base = "%s/%s" % (work, name)
        with open(base + ".l3d", "w") as f:
            f.write(l3d(scene))
        with open(base + ".pov", "w") as f:
            f.write(pov(scene))
        subprocess.run([qvtrace, base + ".l3d", "%dx%d" % (W, H), base + "-qv.png"], check=True)
        subprocess.run(
            [povray, "+I" + base + ".pov", "+O" + base + "-pov.png", "+W%d" % W, "+H%d" % H, "+WT1", "-D", "-A",
             "File_Gamma=1.0", "-GA", "+FN"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ours = Image.open(base + "-qv.png").convert("RGB").tobytes()
        theirs = Image.open(base + "-pov.png").convert("RGB").tobytes()
        apart = [max(abs(ours[i + c] - theirs[i + c]) for c in range(3)) for i in range(0, len(ours), 3)]
        edges = sum(1 for d in apart if d > 1)
        lit = sum(1 for v in ours if v > 0)
        print("%s: %d of %d pixels differ by more than 1 level, %d lit channels" % (name, edges, len(apart), lit))
        if edges > MAX_SILHOUETTE_PIXELS or lit < 10000:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
