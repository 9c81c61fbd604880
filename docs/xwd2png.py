import struct,sys,zlib
d=open(sys.argv[1],'rb').read()
h=struct.unpack('>25I',d[:100])
hs,ver,fmt,depth,w,hgt=h[0],h[1],h[2],h[3],h[4],h[5]
bpl=h[12]; bpp=h[11]; ncolors=h[19]; byte_order=h[7]
x0,y0,cw,ch=[int(a) for a in sys.argv[3:7]] if len(sys.argv)>6 else (0,0,w,hgt)
off=hs+ncolors*12
rows=[]
for y in range(y0,y0+ch):
    line=d[off+y*bpl:off+(y+1)*bpl]
    r=bytearray(b'\x00')
    for x in range(x0,x0+cw):
        n=bpp//8; px=line[x*n:x*n+n]
        if byte_order==0: b,g,rr=px[0],px[1],px[2]
        else: rr,g,b=px[-3],px[-2],px[-1]
        r+=bytes((rr,g,b))
    rows.append(bytes(r))
raw=b''.join(rows)
def chunk(t,data): return struct.pack('>I',len(data))+t+data+struct.pack('>I',zlib.crc32(t+data)&0xffffffff)
png=b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',cw,ch,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
open(sys.argv[2],'wb').write(png)
print(w,hgt,bpp,byte_order)
