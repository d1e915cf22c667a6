// The encoders of the studio's exports (bundled into studio-export.js by
// scripts/build-web.sh, loaded at the first export): a GIF of exactly the
// images the studio's program decides (the recorder's rules), paletted PNGs
// of exact colour indices, and a zip of them. What is encoded is never
// decided here.
import { GifWriter } from "omggif";
import { zipSync, zlibSync } from "fflate";

// colours: RGB bytes, 3 a colour (a power of two of them) -> omggif's.
function palette(rgb) {
  const out = [];
  for (let i = 0; i < rgb.length; i += 3) out.push(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return out;
}

// A GIF written image by image, in a buffer that grows.
export class Gif {
  constructor(width, height, rgb) {
    this.buffer = new Uint8Array(1 << 20);
    this.writer = new GifWriter(this.buffer, width, height, { palette: palette(rgb), loop: 0 });
  }
  // Room for an image of `pixels` (LZW codes are 12 bits at most).
  room(pixels, colours) {
    const need = this.writer.getOutputBufferPosition() + Math.ceil(pixels * 1.6) + colours * 3 + 1024;
    if (need <= this.buffer.length) return;
    let size = this.buffer.length;
    while (size < need) size *= 2;
    const bigger = new Uint8Array(size);
    bigger.set(this.buffer.subarray(0, this.writer.getOutputBufferPosition()));
    this.buffer = bigger;
    this.writer.setOutputBuffer(bigger);
  }
  // An image shown for delay_cs, left in place after it (disposal 1).
  image(left, top, width, height, delayCs, rgb, indices) {
    this.room(width * height, rgb ? rgb.length / 3 : 0);
    const opts = { delay: delayCs, disposal: 1 };
    if (rgb) opts.palette = palette(rgb);
    this.writer.addFrame(left, top, width, height, indices, opts);
  }
  end() {
    this.room(0, 0);
    const n = this.writer.end();
    return this.buffer.slice(0, n);
  }
}

const crcTable = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A paletted PNG of `indices` (w x h, a byte each) through `rgb`: as few
// bits an index as the palette needs (1, 2, 4 or 8), every index as it is.
export function png(width, height, rgb, indices) {
  const colours = rgb.length / 3;
  const depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  const perByte = 8 / depth, rowBytes = Math.ceil(width / perByte);
  const raw = new Uint8Array((rowBytes + 1) * height);
  for (let y = 0; y < height; y++) {
    const row = y * (rowBytes + 1) + 1;  // filter byte 0: none
    for (let x = 0; x < width; x++) {
      const v = indices[y * width + x];
      raw[row + Math.floor(x / perByte)] |= v << (8 - depth * (x % perByte + 1));
    }
  }
  const chunks = [];
  const chunk = (type, data) => {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    chunks.push(out);
  };
  const header = new Uint8Array(13);
  const hv = new DataView(header.buffer);
  hv.setUint32(0, width);
  hv.setUint32(4, height);
  header[8] = depth;
  header[9] = 3;  // indexed colour
  chunk("IHDR", header);
  chunk("PLTE", rgb);
  chunk("IDAT", zlibSync(raw, { level: 9 }));
  chunk("IEND", new Uint8Array(0));
  const size = 8 + chunks.reduce((n, c) => n + c.length, 0);
  const out = new Uint8Array(size);
  out.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8;
  for (const c of chunks) { out.set(c, at); at += c.length; }
  return out;
}

// files: {name: bytes}; PNGs are stored as they are (deflating them again
// gains nothing).
export function zip(files) {
  return zipSync(files, { level: 0 });
}
