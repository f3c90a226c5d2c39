/*
 * Reads the rate, channel count and length of WAV or OGG bytes up front, and decodes the same
 * bytes for the mixer only on demand. LoadFile passes a file's content to FromMemory, which picks
 * the parser by magic bytes and keeps the encoded data. chunk() later decodes that data for the
 * open device and remembers the outcome, failure included, until the device epoch changes.
 */
#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/audio_device.h"
#include "engine/log.h"

namespace engine {
namespace {

// The size check comes first, so input shorter than the magic gives false instead of a read past
// its end.
bool Starts(const std::vector<std::uint8_t>& bytes, const char* magic, std::size_t at = 0) {
  std::size_t n = std::strlen(magic);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("AudioClip: cannot open " + file.string());
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(file.stem().string(), std::move(bytes));
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::vector<std::uint8_t> bytes) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  // RIFF is a general container, so the form type at byte 8 must say WAVE as well.
  if (Starts(bytes, "RIFF") && Starts(bytes, "WAVE", 8)) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 size = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &size)) {
      Log::Error("AudioClip: " + clip->name_ + " is not a readable WAV file: " + SDL_GetError());
      return nullptr;
    }
    // Only the size and spec are needed here; the mixer decodes its own copy later.
    SDL_FreeWAV(buffer);
    // For 16-bit stereo this is 16 / 8 * 2 = 4 bytes, so 176400 bytes make 44100 frames, one
    // second at 44100 Hz.
    int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    clip->frequency_ = spec.freq;
    clip->channels_ = spec.channels;
    clip->samples_ = frameBytes > 0 ? static_cast<std::int64_t>(size) / frameBytes : 0;
  } else if (Starts(bytes, "OggS")) {
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis) {
      Log::Error("AudioClip: " + clip->name_ + " is not a readable OGG Vorbis file (error " +
                 std::to_string(error) + ")");
      return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    clip->frequency_ = static_cast<int>(info.sample_rate);
    clip->channels_ = info.channels;
    // Counted per channel, which matches the WAV branch's frames.
    clip->samples_ = stb_vorbis_stream_length_in_samples(vorbis);
    stb_vorbis_close(vorbis);
  } else {
    Log::Error("AudioClip: " + clip->name_ + " is neither WAV nor OGG");
    return nullptr;
  }
  clip->length_ = clip->frequency_ > 0 ? static_cast<float>(static_cast<double>(clip->samples_) / clip->frequency_) : 0.0f;
  // Moved last, because both parsers read the bytes in place.
  clip->bytes_ = std::move(bytes);
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::chunk() {
  if (!AudioDevice::IsReal()) return nullptr;
  // A failed decode also returns here, so the warning appears once per device epoch and not at
  // every play.
  if (chunkTried_ && epoch_ == AudioDevice::Epoch()) return chunk_;
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  chunkTried_ = true;
  epoch_ = AudioDevice::Epoch();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  chunk_ = Mix_LoadWAV_RW(rw, 1);
  if (!chunk_) Log::Warning("AudioClip: " + name_ + " cannot be decoded for the device: " + Mix_GetError());
  return chunk_;
}

}  // namespace engine
