'use strict';
// Reads the PNG files the golden frames are kept in: 8-bit RGBA, not
// interlaced. Returns { width, height, rgba } with rows top first.
const fs = require('fs');
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function readRgbaPng(file) {
  const bytes = fs.readFileSync(file);
  let offset = 8;
  let header = null;
  const data = [];
  while (offset + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  if (header === null || header[8] !== 8 || header[9] !== 6 || header[12] !== 0) {
    throw new Error(`${file}: not an 8-bit RGBA PNG without interlacing`);
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const filtered = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const rgba = Buffer.alloc(stride * height);
  for (let row = 0; row < height; ++row) {
    const filter = filtered[row * (stride + 1)];
    const line = filtered.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= 4 ? rgba[row * stride + i - 4] : 0;
      const up = row > 0 ? rgba[(row - 1) * stride + i] : 0;
      const upLeft = row > 0 && i >= 4 ? rgba[(row - 1) * stride + i - 4] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rgba[row * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  return { width, height, rgba };
}

module.exports = { readRgbaPng };
