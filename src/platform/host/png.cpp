/*
 * Packs pixels into a PNG file and unpacks one again, with zlib doing the compression. WritePng
 * stores every row unfiltered, compresses them together and wraps the result in three chunks.
 * ReadPng walks the chunks, joins the IDAT data, inflates it in one go and undoes the filter of
 * each row, dropping any alpha.
 */
#include "platform/host/png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/files.h"

namespace {

void Put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t Get32(const Bytes& in, size_t o) {
  return static_cast<uint32_t>(in[o]) << 24 | in[o + 1] << 16 | in[o + 2] << 8 | in[o + 3];
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is taken after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out,
        static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c; ties go to a, then b, as the PNG filter demands. With
// a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  Bytes raw;
  // One filter byte and three colour bytes per pixel in each row: 320 x 200 takes 200 * 961 =
  // 192200 bytes.
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  // Starts as the worst-case size to allocate; compress2 replaces it with the real one, to which
  // packed is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // Bit depth 8, colour type 2 (RGB), the standard compression and filter methods, no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return WriteFileAtomic(path, out);
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
  const auto file = ReadFileBytes(path, 64u << 20);
  if (!file || file->size() < 33 || std::memcmp(file->data(), "\x89PNG\r\n\x1A\n", 8) != 0)
    return false;
  const Bytes& in = *file;
  Bytes packed;
  int channels = 0;
  width = height = 0;
  // A chunk has 12 bytes around its data: length, type and checksum. The loop condition keeps the
  // subtraction below from wrapping, and a length running past the file is refused before its data
  // is used.
  for (size_t o = 8; o + 12 <= in.size();) {
    const uint32_t length = Get32(in, o);
    if (length > in.size() - o - 12) return false;
    const char* type = reinterpret_cast<const char*>(&in[o + 4]);
    const uint8_t* data = &in[o + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      width = static_cast<int>(Get32(in, o + 8));
      height = static_cast<int>(Get32(in, o + 12));
      if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6)) return false;
      channels = data[9] == 2 ? 3 : 4;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      packed.insert(packed.end(), data, data + length);
    }
    o += 12 + length;
  }
  // No channels means that no IHDR was found. The limits also bound the buffer below to 4096 *
  // (4096 * 4 + 1) bytes.
  if (channels == 0 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  const size_t stride = static_cast<size_t>(width) * channels;
  uLongf rawSize = static_cast<uLongf>((stride + 1) * height);
  Bytes raw(rawSize);
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  Bytes previous(stride, 0), row(stride);
  pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* src = &raw[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      // Filters work on bytes: a is the same channel one pixel to the left, b the one above, c the
      // one above left. Outside the picture they count as 0.
      const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<size_t>(channels) ? previous[i - channels] : 0;
      int v = src[i];
      switch (filter) {
        case 0:
          break;
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          return false;
      }
      // The cast gives the sum modulo 256 that the filters are defined with: 200 + 100 is stored
      // as 44.
      row[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &row[static_cast<size_t>(x) * channels];
      pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    previous = row;
  }
  return true;
}
