// Movie files as the page moves them: out of and into PNG pictures, and
// into and out of links. The PNGs are those the program writes: the movie
// byte for byte in a zTXt chunk with the keyword "velmora-movie" (a zlib
// stream). A link holds the movie deflated (zlib) and base64url-encoded.
// Movies are bytes (Uint8Array) throughout: a tile's text holds any byte.
// Loaded as a plain script (window.VelmoraFiles) and by the tests in node.
'use strict';
(function (exports) {
  const KEYWORD = 'velmora-movie';
  // As the program's own reader: a movie chunk unpacks to at most this.
  const MAX_MOVIE_BYTES = 64 << 20;
  const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

  let crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    let crc = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  function isPng(bytes) {
    return bytes.length >= 8 && SIGNATURE.every((b, i) => bytes[i] === b);
  }

  // The chunks of a PNG: {type, start (of the length field), data}.
  function chunks(bytes) {
    const list = [];
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let at = 8;
    while (at + 12 <= bytes.length) {
      const length = view.getUint32(at);
      if (at + 12 + length > bytes.length) break;
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      list.push({ type, start: at, data: bytes.subarray(at + 8, at + 8 + length) });
      at += 12 + length;
      if (type === 'IEND') break;
    }
    return list;
  }

  async function pipe(bytes, transform, limit) {
    const stream = new Blob([bytes]).stream().pipeThrough(transform);
    const reader = stream.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (limit !== undefined && total > limit) {
        await reader.cancel();
        throw new Error('the movie is too large');
      }
      parts.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }
  const deflate = (bytes) => pipe(bytes, new CompressionStream('deflate'));
  const inflate = (bytes) => pipe(bytes, new DecompressionStream('deflate'), MAX_MOVIE_BYTES);

  // The movie a PNG carries, or null when it carries none.
  async function movieOfPng(bytes) {
    if (!isPng(bytes)) return null;
    for (const chunk of chunks(bytes)) {
      if (chunk.type !== 'zTXt') continue;
      const zero = chunk.data.indexOf(0);
      if (zero < 0 || String.fromCharCode(...chunk.data.subarray(0, zero)) !== KEYWORD) continue;
      if (chunk.data[zero + 1] !== 0) throw new Error('the movie chunk has an unknown compression');
      return inflate(chunk.data.subarray(zero + 2));
    }
    return null;
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  // The PNG with the movie's chunk put in after its header.
  async function pngWithMovie(png, movie) {
    const header = chunks(png)[0];
    if (!isPng(png) || !header || header.type !== 'IHDR') throw new Error('not a PNG');
    const packed = await deflate(movie);
    const data = new Uint8Array(KEYWORD.length + 2 + packed.length);
    for (let i = 0; i < KEYWORD.length; i++) data[i] = KEYWORD.charCodeAt(i);
    data.set(packed, KEYWORD.length + 2);  // a zero byte, then compression method 0
    const movieChunk = chunk('zTXt', data);
    const split = header.start + 12 + header.data.length;
    const out = new Uint8Array(png.length + movieChunk.length);
    out.set(png.subarray(0, split), 0);
    out.set(movieChunk, split);
    out.set(png.subarray(split), split + movieChunk.length);
    return out;
  }

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function unbase64url(text) {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const out = new Uint8Array(plain.length);
    for (let i = 0; i < plain.length; i++) out[i] = plain.charCodeAt(i);
    return out;
  }

  // The value of a link's "movie=" for a movie, and the movie of one.
  const linkOfMovie = async (movie) => base64url(await deflate(movie));
  const movieOfLink = async (value) => inflate(unbase64url(value));

  Object.assign(exports, { crc32, isPng, chunks, movieOfPng, pngWithMovie, linkOfMovie, movieOfLink });
})(typeof module !== 'undefined' ? module.exports : (window.VelmoraFiles = {}));
