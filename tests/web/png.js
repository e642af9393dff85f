// The palette PNGs velmora-render writes (1, 2, 4 or 8 bits a pixel), decoded
// to palette indices for the tests' comparisons.
'use strict';
const zlib = require('zlib');

function decodeIndexedPng(file) {
  let at = 8;
  let width = 0, height = 0, depth = 0, type = 0;
  const idat = [];
  let palette = [];
  let movie = null;
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const kind = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
    } else if (kind === 'PLTE') {
      palette = [];
      for (let i = 0; i + 2 < data.length; i += 3) palette.push([data[i], data[i + 1], data[i + 2]]);
    } else if (kind === 'IDAT') {
      idat.push(data);
    } else if (kind === 'zTXt') {
      const zero = data.indexOf(0);
      if (data.toString('latin1', 0, zero) === 'velmora-movie') movie = zlib.inflateSync(data.subarray(zero + 2));
    }
    at += 12 + length;
  }
  if (type !== 3 || ![1, 2, 4, 8].includes(depth)) throw new Error('not a palette PNG');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  // Rows of `depth` bits a pixel (filtered a byte at a time), then unpacked.
  const rowBytes = Math.ceil((width * depth) / 8);
  const indices = new Uint8Array(width * height);
  let previous = new Uint8Array(rowBytes);
  for (let row = 0; row < height; row++) {
    const filter = raw[row * (rowBytes + 1)];
    const line = raw.subarray(row * (rowBytes + 1) + 1, (row + 1) * (rowBytes + 1));
    const out = new Uint8Array(rowBytes);
    for (let i = 0; i < rowBytes; i++) {
      const a = i > 0 ? out[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
    const perByte = 8 / depth, mask = (1 << depth) - 1;
    for (let x = 0; x < width; x++) {
      const shift = 8 - depth * ((x % perByte) + 1);
      indices[row * width + x] = (out[Math.floor(x / perByte)] >> shift) & mask;
    }
    previous = out;
  }
  return { width, height, indices, palette, movie };
}

module.exports = { decodeIndexedPng };
