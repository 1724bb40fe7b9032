// The JPEG picture on libjpeg's decompressor, from a file read whole into memory.
// Deliberately not: libjpeg's warnings, or its own exit on a fatal error (it jumps back).
#include "platform/JpegImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// It jumps back here; the functions that set the jump point hold no C++
// objects, so nothing is skipped that needs destroying.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char reason[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->reason);
    std::longjmp(err->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// Fatal errors jump back; warnings are ignored.
void Attach(jpeg_decompress_struct& cinfo, ErrorManager& err)
{
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = IgnoreMessage;
}

// Bounds what libjpeg may allocate for itself (a progressive picture keeps
// all its coefficients), so that a huge picture fails instead of exhausting memory.
constexpr long LibjpegMemoryLimit = 512L << 20;

struct Header {
    bool ok;
    unsigned width, height;
    int components;
    J_COLOR_SPACE colourSpace;
    char reason[JMSG_LENGTH_MAX];
};

Header ReadHeader(const unsigned char* data, unsigned long size)
{
    Header h{};
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Attach(cinfo, err);
    if (setjmp(err.jump)) {
        std::memcpy(h.reason, err.reason, sizeof h.reason);
        jpeg_destroy_decompress(&cinfo);
        return h;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    h = Header{true, cinfo.image_width, cinfo.image_height, cinfo.num_components, cinfo.jpeg_color_space, {}};
    jpeg_destroy_decompress(&cinfo);
    return h;
}

// Decodes into `out`, width x height values; false with `reason` on a fatal error.
bool Decode(const unsigned char* data, unsigned long size, std::uint32_t* out, char* reason)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Attach(cinfo, err);
    if (setjmp(err.jump)) {
        std::memcpy(reason, err.reason, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = LibjpegMemoryLimit;
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.quantize_colors = FALSE;
    // RGB with a fourth byte of 255, straight into the 32-bit values: the same
    // colour conversion as plain RGB rows, without a second pass.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const JDIMENSION width = cinfo.output_width;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out + static_cast<size_t>(cinfo.output_scanline) * width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

std::string Reason(const std::string& libjpegText)
{
    return std::string("Nie można odczytać pliku tekstury: ") + libjpegText;
}

}  // namespace

void TJPEGImage::LoadFromFile(const std::string& fileName)
{
    data_.clear();
    width_ = height_ = 0;
    refusal_.clear();

    // Read-only, and never waiting on a pipe or a device that has the name.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EJPEGLoadError("cannot open " + fileName + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EJPEGLoadError(fileName + " is not a regular file");
    }
    // A file larger than any picture we accept is refused when decoding,
    // without reading it.
    if (static_cast<std::uint64_t>(st.st_size) > MaxPictureBytes) {
        ::close(fd);
        refusal_ = "plik jest za duży";
        return;
    }
    data_.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data_.size()) {
        const ssize_t n = ::read(fd, data_.data() + got, data_.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    const int readError = got < data_.size() ? errno : 0;
    ::close(fd);
    if (readError != 0) {
        data_.clear();
        throw EJPEGLoadError("cannot read " + fileName + ": " + std::strerror(readError));
    }
    data_.resize(got);

    // An empty file has no header to read yet; decoding it fails.
    if (data_.empty()) {
        refusal_ = "plik jest pusty";
        return;
    }
    const Header h = ReadHeader(data_.data(), data_.size());
    if (!h.ok) {
        data_.clear();
        throw EJPEGLoadError(std::string("no JPEG header: ") + h.reason);
    }
    width_ = static_cast<int>(h.width);
    height_ = static_cast<int>(h.height);
    if (h.components == 4 || h.colourSpace == JCS_CMYK || h.colourSpace == JCS_YCCK)
        refusal_ = "obrazy CMYK nie są obsługiwane";
}

std::vector<std::uint32_t> TJPEGImage::DecodeRGBA() const
{
    if (!refusal_.empty())
        throw EJPEGDecodeError(Reason(refusal_));
    const std::uint64_t bytes = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * 4;
    if (bytes > MaxPictureBytes)
        throw EJPEGDecodeError(Reason("obraz " + std::to_string(width_) + " x " + std::to_string(height_) +
                                      " jest za duży"));
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    char reason[JMSG_LENGTH_MAX] = {};
    if (!Decode(data_.data(), data_.size(), pixels.data(), reason))
        throw EJPEGDecodeError(Reason(reason));
    return pixels;
}
