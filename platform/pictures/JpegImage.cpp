// The JPEG picture on libjpeg's decompressor, from a file read whole into memory.
// Deliberately not: libjpeg's warnings, or its own exit on a fatal error (it jumps back).
#include "platform/pictures/JpegImage.h"

#include "platform/process/PictureRoom.h"
#include "platform/process/TerminalText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The largest picture's pixels, and its blocks of 8 x 8 in one full-size plane.
constexpr std::uint64_t MaxPicturePixels = TJPEGImage::MaxPictureBytes / 4;
constexpr std::uint64_t MaxPlaneBlocks = MaxPicturePixels / 64;

// Bounds what libjpeg may allocate for itself (a progressive picture keeps
// all its coefficients: 1.5 times the picture's bytes for three full-size
// planes), so that a huge picture fails instead of exhausting memory.
constexpr long LibjpegMemoryLimit = static_cast<long>(2 * TJPEGImage::MaxPictureBytes);

// The coefficients that all scans of one file may walk together: each scan
// walks its band of coefficients in every block of its components' whole
// picture, so a file that repeats a scan would keep the viewer busy for
// minutes. A scan's work is its blocks times its band's width (64 for a
// sequential scan), twice that for a refinement of AC coefficients, which
// reads a correction for every coefficient already there besides the new
// ones: over noise a refinement of all 63 AC coefficients costs more than a
// hundred DC scans, so blocks alone let a file repeat its costliest scan
// until its work was nearly three times the picture's. A real file walks as
// much as the usual progression of that picture does (the one cjpeg,
// jpegtran, ImageMagick and most others write: ten scans over its components
// at their own sampling). A file may walk twice that, so that hostile work
// stays within the genuine picture's decoding again, and any file a few
// milliseconds' worth of work (MinScanWork: 100 scans of an average band over
// a picture of 160 x 160 or so), so that small pictures keep their 100 scans.
constexpr std::uint64_t ScanWorkFactor = 2;
constexpr std::uint64_t MinScanWork = MaxPlaneBlocks / 16 * 32;

// A file whose data ends while its first scan is still near the start of a
// huge picture describes almost nothing of it; making up the rest costs as
// much as decoding a real picture of that size. The end is seen by the
// marker the scan's decoder meets (libjpeg does not always warn). Smaller
// remainders, up to a quarter of the largest picture, are made up as libjpeg
// does for any file cut short. Only Huffman-coded files are judged so: they
// need a bit or more for every block, while arithmetic coding describes a
// flat area in next to nothing, so that a valid picture may use up its data
// early; those are decoded whole.
constexpr std::uint64_t MaxMadeUpPixels = MaxPicturePixels / 4;

#ifndef GLVIEWER_MAX_PICTURE_BYTES
// The bounds the viewer ships with, which its tests measure.
static_assert(TJPEGImage::MaxPictureBytes == 256ull << 20 && LibjpegMemoryLimit == 512L << 20 &&
              MinScanWork == 2ull << 20 && MaxMadeUpPixels == 16ull << 20);
#endif

// libjpeg reports a fatal error by calling error_exit, which must not return.
// It jumps back here; the functions that set the jump point hold no C++
// objects, so nothing is skipped that needs destroying. The progress monitor
// jumps back the same way when it refuses a file. Warnings are ignored.
struct Guard {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char reason[JMSG_LENGTH_MAX];  // Polish, for the user
    char detail[JMSG_LENGTH_MAX];  // libjpeg's own words, for stderr
    // The work of the scans so far, for the bounds above.
    int scan;
    std::uint64_t workBeforeScan;
    std::uint64_t workPerRow;
    std::uint64_t maxWork;  // what all scans may walk; 0 while the header is read
};

Guard& GuardOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<Guard*>(cinfo->err);
}

// `why` ends with "obrazu" or "obraz", which the picture's size follows.
[[noreturn]] void Refuse(j_common_ptr common, const char* why)
{
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    Guard& g = GuardOf(common);
    std::snprintf(g.reason, sizeof g.reason, "%s %u x %u", why, cinfo->image_width, cinfo->image_height);
    std::snprintf(g.detail, sizeof g.detail, "%s", g.reason);
    std::longjmp(g.jump, 1);
}

// libjpeg's own texts are English; the user gets a Polish sentence with
// libjpeg's words in brackets, where they say more than ours.
void ErrorExit(j_common_ptr cinfo)
{
    Guard& g = GuardOf(cinfo);
    (*cinfo->err->format_message)(cinfo, g.detail);
    const int code = cinfo->err->msg_code;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE)
        std::snprintf(g.reason, sizeof g.reason, "za mało pamięci");
    else
        std::snprintf(g.reason, sizeof g.reason, "uszkodzone dane JPEG (%.150s)", g.detail);
    std::longjmp(g.jump, 1);
}

// The coefficients that one row of iMCUs of the current scan walks: its
// blocks times its band's width, twice that for an AC refinement.
std::uint64_t WorkPerRow(j_decompress_ptr cinfo)
{
    std::uint64_t blocks;
    if (cinfo->comps_in_scan == 1) {
        const jpeg_component_info* c = cinfo->cur_comp_info[0];
        blocks = static_cast<std::uint64_t>(c->width_in_blocks) * static_cast<std::uint64_t>(c->v_samp_factor);
    } else {
        blocks = static_cast<std::uint64_t>(cinfo->MCUs_per_row) * static_cast<std::uint64_t>(cinfo->blocks_in_MCU);
    }
    if (!cinfo->progressive_mode)
        return blocks * 64;
    const int band = std::clamp(cinfo->Se - cinfo->Ss + 1, 1, 64);
    const int refinement = cinfo->Ah != 0 && cinfo->Ss != 0 ? 2 : 1;
    return blocks * static_cast<std::uint64_t>(band * refinement);
}

// Whether the first scan's data has ended (its decoder has met a marker other
// than a restart) while most of a huge picture is still to come. A Huffman
// decoder reads only a few bytes ahead, so real data ends on the last rows.
bool DataEndedEarly(j_decompress_ptr cinfo)
{
    const int marker = cinfo->unread_marker;
    if (cinfo->arith_code || cinfo->input_scan_number != 1 || marker == 0 || (marker >= 0xD0 && marker <= 0xD7) ||
        cinfo->total_iMCU_rows == 0)
        return false;
    const std::uint64_t rowsLeft = cinfo->total_iMCU_rows - std::min(cinfo->input_iMCU_row, cinfo->total_iMCU_rows);
    const std::uint64_t pixelsLeft = static_cast<std::uint64_t>(cinfo->image_width) * cinfo->image_height *
                                     rowsLeft / cinfo->total_iMCU_rows;
    return pixelsLeft > MaxMadeUpPixels;
}

void RefuseIfDataEndedEarly(j_decompress_ptr cinfo)
{
    if (DataEndedEarly(cinfo))
        Refuse(reinterpret_cast<j_common_ptr>(cinfo), "plik kończy się, zanim opisze większą część obrazu");
}

void (*decodeWatch)() = nullptr;

// Called by libjpeg after every row of iMCUs it reads (and before every row
// it puts out): counts the scans and the blocks they walk, and watches for
// the end of the data.
void Monitor(j_common_ptr common)
{
    if (decodeWatch)
        decodeWatch();
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    Guard& g = GuardOf(common);
    if (cinfo->input_scan_number != g.scan) {
        if (cinfo->input_scan_number > TJPEGImage::MaxScans) {
            char why[64];
            std::snprintf(why, sizeof why, "ponad %d skanów obrazu", TJPEGImage::MaxScans);
            Refuse(common, why);
        }
        g.workBeforeScan += g.workPerRow * cinfo->total_iMCU_rows;
        g.scan = cinfo->input_scan_number;
        g.workPerRow = WorkPerRow(cinfo);
    }
    const std::uint64_t walked = g.workBeforeScan + g.workPerRow * static_cast<std::uint64_t>(cinfo->input_iMCU_row);
    if (g.maxWork != 0 && walked > g.maxWork)
        Refuse(common, "skany wymagają ponad dwa razy tyle pracy, co zwykły zapis progresywny obrazu");
    RefuseIfDataEndedEarly(cinfo);
}

void IgnoreWarning(j_common_ptr, int) {}

void Attach(jpeg_decompress_struct& cinfo, Guard& g)
{
    cinfo.err = jpeg_std_error(&g.pub);
    g.pub.error_exit = ErrorExit;
    g.pub.emit_message = IgnoreWarning;
    g.progress = jpeg_progress_mgr{};
    g.progress.progress_monitor = Monitor;
    g.scan = 0;
    g.workBeforeScan = g.workPerRow = g.maxWork = 0;
}

// The coefficients that the usual progression of this picture walks, counted
// as Monitor counts them: libjpeg's jpeg_simple_progression, which cjpeg,
// jpegtran and ImageMagick use. Its colour script walks all components
// together twice in DC scans (a band of 1), the luminance in bands of 5 and
// 58 and in two refinements of 63, and each chrominance plane in a band of
// 63 and a refinement of it; for other pictures, all components together
// twice in DC scans and each of them as the luminance. Valid once the header
// is read.
std::uint64_t UsualProgressionWork(j_decompress_ptr cinfo)
{
    const std::uint64_t rows = cinfo->total_iMCU_rows;
    std::uint64_t together = 0, single[MAX_COMPONENTS] = {};
    int maxH = 1, mcuBlocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        maxH = std::max(maxH, comp.h_samp_factor);
        mcuBlocks += comp.h_samp_factor * comp.v_samp_factor;
        single[c] = static_cast<std::uint64_t>(comp.width_in_blocks) * comp.v_samp_factor * rows;
    }
    if (cinfo->num_components == 1) {
        together = single[0];
    } else {
        const std::uint64_t mcusPerRow = (cinfo->image_width + 8u * maxH - 1) / (8u * maxH);
        together = mcusPerRow * static_cast<std::uint64_t>(mcuBlocks) * rows;
    }
    const bool colourScript = cinfo->num_components == 3 && cinfo->jpeg_color_space == JCS_YCbCr;
    std::uint64_t work = 2 * together;
    for (int c = 0; c < cinfo->num_components; ++c)
        work += (colourScript && c > 0 ? 63 + 2 * 63 : 5 + 58 + 2 * 63 + 2 * 63) * single[c];
    return work;
}

struct Header {
    bool ok;
    unsigned width, height;
    int components;
    J_COLOR_SPACE colourSpace;
    char reason[JMSG_LENGTH_MAX];  // libjpeg's words
};

Header ReadHeader(const unsigned char* data, unsigned long size)
{
    Header h{};
    jpeg_decompress_struct cinfo;
    Guard g;
    Attach(cinfo, g);
    if (setjmp(g.jump)) {
        std::memcpy(h.reason, g.detail, sizeof h.reason);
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

// One decode in two steps, so that the picture's array is allocated only
// after libjpeg has read what it must read first: all scans of a progressive
// file, the first row of a sequential one. A refused file costs no
// picture-sized allocation. Each step sets its own jump point and destroys
// the decompressor on a fatal error.
struct Decoder {
    jpeg_decompress_struct cinfo;
    Guard guard;
};

// Decodes up to the first row, into `firstRow` (the picture's width in values).
bool Start(Decoder& d, const unsigned char* data, unsigned long size, std::uint32_t* firstRow)
{
    Attach(d.cinfo, d.guard);
    if (setjmp(d.guard.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.progress = &d.guard.progress;
    d.cinfo.mem->max_memory_to_use = LibjpegMemoryLimit;
    jpeg_mem_src(&d.cinfo, data, size);
    jpeg_read_header(&d.cinfo, TRUE);
    d.guard.maxWork = std::max(MinScanWork, ScanWorkFactor * UsualProgressionWork(&d.cinfo));
    d.cinfo.scale_num = d.cinfo.scale_denom = 1;
    d.cinfo.dct_method = JDCT_FLOAT;
    d.cinfo.do_fancy_upsampling = TRUE;
    d.cinfo.do_block_smoothing = TRUE;
    d.cinfo.quantize_colors = FALSE;
    // RGB with a fourth byte of 255, straight into the 32-bit values: the same
    // colour conversion as plain RGB rows, without a second pass.
    d.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.cinfo);
    JSAMPROW row = reinterpret_cast<JSAMPROW>(firstRow);
    jpeg_read_scanlines(&d.cinfo, &row, 1);
    // A sequential file has decoded its first row of iMCUs by now.
    RefuseIfDataEndedEarly(&d.cinfo);
    return true;
}

// Fills the rest of `out`, output_width x output_height values, and ends the decode.
bool ReadRows(Decoder& d, std::uint32_t* out)
{
    if (setjmp(d.guard.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    const JDIMENSION width = d.cinfo.output_width;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out + static_cast<size_t>(d.cinfo.output_scanline) * width);
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

// While it lives, another thread makes the kernel fault in the pages of
// [p, p + bytes) for writing, without changing what they hold: a fresh block
// of a large picture is otherwise faulted in 4 KiB at a time in the
// decoder's path, which costs about a tenth of the load. Where no thread can
// be started, or the kernel does not know the request, nothing happens.
class PrefaultWhileDecoding {
public:
    PrefaultWhileDecoding(void* p, std::size_t bytes) noexcept
    {
#ifdef MADV_POPULATE_WRITE
        // Below this a picture's pages cost less than starting a thread.
        constexpr std::size_t prefaultFrom = std::size_t{4} << 20;
        constexpr std::uintptr_t page = 4096;
        if (bytes < prefaultFrom)
            return;
        // Only whole pages inside the block: its neighbours are none of ours.
        const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
        try {
            thread_ = std::thread([begin, end] {
                (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
            });
        } catch (const std::system_error&) {
            // No thread to be had (a bounded address space has no room for
            // its stack): the decoder faults the pages in itself.
        }
#else
        (void)p;
        (void)bytes;
#endif
    }
    ~PrefaultWhileDecoding()
    {
        if (thread_.joinable())
            thread_.join();
    }
    PrefaultWhileDecoding(const PrefaultWhileDecoding&) = delete;
    PrefaultWhileDecoding& operator=(const PrefaultWhileDecoding&) = delete;

private:
    std::thread thread_;
};

// Releases the decompressor when the picture's allocation fails between the steps.
struct Abandon {
    Decoder& d;
    bool armed = true;
    ~Abandon()
    {
        if (armed)
            jpeg_destroy_decompress(&d.cinfo);
    }
};

}  // namespace

void WatchWhileDecoding(void (*watch)())
{
    decodeWatch = watch;
}

std::string UnreadablePicture(const std::string& reason)
{
    return "Nie można odczytać pliku tekstury: " + reason;
}

namespace {

// What the file's first frame header says that this libjpeg cannot decode
// (it decodes 8-bit baseline, extended, progressive and arithmetic-coded
// frames), as the user's reason; empty for every other file. Read from the
// markers before the first frame, so that the reason does not depend on the
// words or the abilities of the libjpeg at hand; `width` and `height` are
// the frame's.
std::string UndecodableFrame(const std::vector<unsigned char>& data, unsigned& width, unsigned& height)
{
    const std::size_t size = data.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    std::size_t i = 2;
    while (i < size) {
        // As libjpeg finds the next marker: whatever stands before it is
        // skipped (libjpeg only warns), and so are fill bytes and a stuffed
        // zero after 0xFF; the marker's code follows the last 0xFF.
        while (i < size && data[i] != 0xFF)
            ++i;
        while (i < size && data[i] == 0xFF)
            ++i;
        if (i + 2 >= size)
            return {};
        const unsigned char marker = data[i];
        if (marker == 0x00) {
            ++i;
            continue;
        }
        --i;  // on the last 0xFF: the segment is read from there
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            i += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)  // a scan or the end before any frame
            return {};
        const std::size_t length = static_cast<std::size_t>(data[i + 2]) << 8 | data[i + 3];
        // The marker that starts a hierarchical progression of frames.
        if (marker == 0xDE)
            return "obrazy JPEG hierarchiczne nie są obsługiwane";
        const bool frame = (marker & 0xF0) == 0xC0 && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 >= size)
                return {};
            const int precision = data[i + 4];
            height = static_cast<unsigned>(data[i + 5]) << 8 | data[i + 6];
            width = static_cast<unsigned>(data[i + 7]) << 8 | data[i + 8];
            // SOF5-7 and SOF13-15 are the differential frames of a hierarchical file.
            const unsigned process = marker & 0x0F;
            if (process == 5 || process == 6 || process == 7 || process == 13 || process == 14 || process == 15)
                return "obrazy JPEG hierarchiczne nie są obsługiwane";
            if (process == 3 || process == 11)
                return "obrazy JPEG bezstratne (lossless) nie są obsługiwane";
            if (precision != 8)
                return "obrazy o próbkach " + std::to_string(precision) + "-bitowych nie są obsługiwane, tylko 8-bitowe";
            if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
                return "obraz " + std::to_string(width) + " x " + std::to_string(height) +
                       " jest za duży: bok jest dłuższy niż " + std::to_string(JPEG_MAX_DIMENSION) + " pikseli";
            return {};
        }
        i += 2 + length;
    }
    return {};
}

// Reads `size` bytes from `fd`, the size that fstat gave. A file that comes to
// its end before that has become shorter since (or is not what its size says,
// as in /proc and /sys): that is said as such, since errno holds nothing then.
std::vector<unsigned char> ReadWhole(int fd, size_t size, const std::string& shownName)
{
    std::vector<unsigned char> data(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EJPEGLoadError("cannot read " + shownName + ": " + std::strerror(errno));
        if (n == 0)
            throw EJPEGLoadError("cannot read " + shownName + ": the file became shorter while it was read");
        got += static_cast<size_t>(n);
    }
    return data;
}

// Closes a file descriptor when it goes.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

}  // namespace

void TJPEGImage::LoadFromFile(const std::string& fileName)
{
    data_.clear();
    width_ = height_ = 0;
    refusal_.clear();
    const std::string shown = TerminalSafe(fileName);

    // Read-only, and never waiting on a pipe or a device that has the name.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EJPEGLoadError("cannot open " + shown + ": " + std::strerror(errno));
    {
        const FileCloser closer{fd};
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw EJPEGLoadError(shown + " cannot be examined: " + std::strerror(errno));
        if (!S_ISREG(st.st_mode))
            throw EJPEGLoadError(shown + (S_ISDIR(st.st_mode)    ? " is a directory, not a JPEG file"
                                          : S_ISFIFO(st.st_mode) ? " is a named pipe, not a JPEG file"
                                                                 : " is not a regular file"));
        // A file larger than any picture we accept is refused when decoding,
        // without reading it.
        if (static_cast<std::uint64_t>(st.st_size) > MaxPictureBytes) {
            refusal_ = "plik jest za duży";
            return;
        }
        data_ = ReadWhole(fd, static_cast<size_t>(st.st_size), shown);
    }

    // An empty file has no header to read yet; decoding it fails.
    if (data_.empty()) {
        refusal_ = "plik jest pusty";
        return;
    }
    unsigned frameWidth = 0, frameHeight = 0;
    if (std::string why = UndecodableFrame(data_, frameWidth, frameHeight); !why.empty()) {
        width_ = static_cast<int>(frameWidth);
        height_ = static_cast<int>(frameHeight);
        refusal_ = std::move(why);
        return;
    }
    const Header h = ReadHeader(data_.data(), data_.size());
    if (!h.ok) {
        data_.clear();
        throw EJPEGLoadError(shown + " is not a JPEG file (libjpeg: " + h.reason + ")");
    }
    width_ = static_cast<int>(h.width);
    height_ = static_cast<int>(h.height);
    if (h.components == 4 || h.colourSpace == JCS_CMYK || h.colourSpace == JCS_YCCK)
        refusal_ = "obrazy CMYK nie są obsługiwane";
}

TPicturePixels TJPEGImage::DecodeRGBA() const
{
    if (!refusal_.empty())
        throw EJPEGDecodeError(UnreadablePicture(refusal_));
    const std::uint64_t bytes = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) * 4;
    if (bytes > MaxPictureBytes)
        throw EJPEGDecodeError(UnreadablePicture("obraz " + std::to_string(width_) + " x " + std::to_string(height_) +
                                      " jest za duży"));
    if (!PictureFitsCgroupMemory(static_cast<std::uint64_t>(width_), static_cast<std::uint64_t>(height_)))
        throw EJPEGDecodeError(UnreadablePicture("za mało pamięci"));
    // Scale 1/1 gives the header's size, so the first row fits.
    TPicturePixels pixels(static_cast<size_t>(width_));
    Decoder d;
    if (!Start(d, data_.data(), data_.size(), pixels.data()))
        throw EJPEGDecodeError(UnreadablePicture(d.guard.reason));
    {
        Abandon abandon{d};
        pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        abandon.armed = false;
    }
    bool decoded;
    {
        PrefaultWhileDecoding prefault(pixels.data(), pixels.size() * sizeof(std::uint32_t));
        decoded = ReadRows(d, pixels.data());
    }
    if (!decoded)
        throw EJPEGDecodeError(UnreadablePicture(d.guard.reason));
    return pixels;
}
