#!/usr/bin/env python3
# The display depth conversions written out again, separately from the program: pixels fetched
# through the maps of a window-less render, the shared error diffusion (halved sum of carry and
# dither row, serpentine where the depth says), the default palette, the 7 x 8 x 4 cube steps
# and the 16-colour lookup. Usage: rendermodel.py fixture.rgba width height
# The fixture holds width x height pixels of R, G, B, A, rows top first. Prints one line per
# depth and window row: "depth row: hex bytes".
import sys
def tdiv(a,b):
    q=abs(a)//abs(b); return q if (a>=0)==(b>=0) else -q
def clamp(v): return 0 if v<0 else 255 if v>255 else v
LumR=[v*85//255 for v in range(256)]; LumG=[v*105//255 for v in range(256)]; LumB=[v*65//255 for v in range(256)]
def grey(p): return LumR[p[0]]+LumG[p[1]]+LumB[p[2]]
def steps(ranges):
    t=[0]*256
    for lo,hi,e in ranges:
        for v in range(lo,hi+1): t[v]=e
    return t
CIR=steps([(0,24,0),(25,66,32),(67,109,64),(110,151,96),(152,194,128),(195,236,160),(237,255,192)])
CIG=steps([(0,20,0),(21,56,4),(57,93,8),(94,129,12),(130,166,16),(167,202,20),(203,238,24),(239,255,28)])
CIB=steps([(0,52,0),(53,137,1),(138,222,2),(223,255,3)])
defpal=[None]*256
for r in range(7):
    for g in range(8):
        for b in range(4): defpal[r*32+g*4+b]=(r*255//6,g*255//7,b*255//3)
for i in range(224,245): v=(i-224)*255//21; defpal[i]=(v,v,v)
for i in range(245,256): defpal[i]=(255,255,255)
P16=[(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),(128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
L16txt="""00 44 44 CC | 00 44 44 CC | 22 66 66 CC | 22 66 66 6C | 22 66 66 6E | 22 66 66 EE | AA A6 6E EE | AA AA EE EE
00 44 44 CC | 00 44 44 CC | 22 66 66 CC | 22 66 66 6C | 22 66 66 6E | 22 66 66 EE | AA A6 6E EE | AA AA EE EE
11 55 55 CC | 11 55 55 CC | 33 88 88 CC | 33 88 88 8C | 33 88 88 8E | 33 88 88 EE | AA A8 8E EE | AA AA EE EE
11 55 55 5C | 11 55 55 5C | 33 88 88 8C | 33 88 88 88 | 33 88 88 87 | 33 88 88 77 | 33 88 87 77 | AA A8 77 7E
11 55 55 5D | 11 55 55 5D | 33 88 88 8D | 33 88 88 87 | 33 88 88 77 | 33 88 87 77 | 33 88 77 77 | BB B7 77 77
11 55 55 DD | 11 55 55 DD | 33 88 88 DD | 33 88 88 77 | 33 88 87 77 | 33 88 77 77 | BB B7 77 77 | BB B7 77 7F
99 95 5D DD | 99 95 5D DD | 99 98 8D DD | 33 88 87 77 | 33 88 77 77 | BB B7 77 77 | BB B7 77 7F | BB B7 77 FF
99 99 DD DD | 99 99 DD DD | 99 99 DD DD | 99 98 77 7D | BB B7 77 77 | BB B7 77 7F | BB B7 77 FF | BB BB 7F FF"""
L16=[0]*512
for rl,line in enumerate(L16txt.split('\n')):
    for gl,cell in enumerate(line.split('|')):
        digits=cell.replace(' ','')
        for bl,d in enumerate(digits): L16[rl*64+gl*8+bl]=int(d,16)

def render(pix, W, H, mode):
    """pix[y][x]=(r,g,b,a) image rows top first; returns window rows top first as byte lists."""
    out=[None]*H
    dith=[[0]*W for _ in range(3)]
    order=list(range(H)) if mode!=5 else list(range(H-1,-1,-1))
    for br in order:
        wy=H-1-br; row=pix[wy]
        serp = mode in (1,3,4,5)
        cols=list(range(W)) if not (serp and br%2==1) else list(range(W-1,-1,-1))
        carry=[0,0,0]; vals=[None]*W
        def dither(ch,v,c): return clamp(v+tdiv(carry[ch]+dith[ch][c],2))
        def err(ch,e,c): carry[ch]=e; dith[ch][c]=e
        for c in cols:
            p=row[c]
            if mode==0: vals[c]=[p[2],p[1],p[0]]
            elif mode==8: vals[c]=[p[2],p[1],p[0],p[3]]
            elif mode==2: vals[c]=[grey(p)]
            elif mode==6:
                o=[]
                for ch in range(3):
                    v=dither(ch,p[ch],c)
                    if ch==1: q=v&252; rep=q+(q>>6)
                    else: q=v&248; rep=q+(q>>5)
                    err(ch,v-rep,c); o.append(v)
                vals[c]=[o[2],o[1],o[0]]
            elif mode==7:
                v=dither(0,grey(p),c); i=v//4; lvl=4*i+(i>>4); err(0,v-lvl,c); vals[c]=[i]
            elif mode==4:
                v=dither(0,grey(p),c); i=v>>4; err(0,v-17*i,c); vals[c]=i
            elif mode==5:
                v=dither(0,grey(p),c); w= v>192; err(0, v-255 if w else v, c); vals[c]=1 if w else 0
            elif mode==1:
                r,g,b=[dither(ch,p[ch],c) for ch in range(3)]
                if (r&224)==(g&224)==(b&224):
                    k=(r+g+b)*21//767; idx=224+k if k>=3 else 0
                else: idx=CIR[r]+CIG[g]+CIB[b]
                pc=defpal[idx]
                for ch,v in enumerate((r,g,b)): err(ch,v-pc[ch],c)
                vals[c]=[idx]
            elif mode==3:
                r,g,b=[dither(ch,p[ch],c) for ch in range(3)]
                idx=L16[((r>>5)<<6)|((g>>5)<<3)|(b>>5)]; pc=P16[idx]
                for ch,v in enumerate((r,g,b)): err(ch,v-pc[ch],c)
                vals[c]=idx
        if mode in (3,4):
            by=[]
            for i in range(0,W,2):
                hi=vals[i]; lo=vals[i+1] if i+1<W else 0; by.append(hi<<4|lo)
            out[wy]=by
        elif mode==5:
            by=[0]*((W+7)//8)
            for c in range(W):
                if vals[c]: by[c//8]|=128>>(c&7)
            out[wy]=by
        else:
            out[wy]=[b for v in vals for b in v]
    return out

if __name__ == '__main__':
    path, W, H = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = open(path, 'rb').read()
    pix = [[tuple(data[(y * W + x) * 4:(y * W + x) * 4 + 4]) for x in range(W)] for y in range(H)]
    for mode in range(9):
        for y, row in enumerate(render(pix, W, H, mode)):
            print('%d %d: %s' % (mode, y, ' '.join('%02x' % b for b in row)))
