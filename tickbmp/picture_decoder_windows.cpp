// PNG, JPEG and GIF by the Windows Imaging Component, which Windows keeps up to date. Every
// layout is converted to 8-bit red, green, blue and alpha without gamma, and copied out one
// row at a time. A GIF frame comes as the frame alone on some versions and laid on its screen
// on others: the frame's rectangle is taken out of whichever comes.

#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture_decoder.h"

namespace tick {

namespace {

// A COM interface held once and released at the end.
template <typename Interface>
class Held {
  public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    Interface** out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }

  private:
    Interface* pointer_ = nullptr;
};

// COM for this thread while it lives.
class ComUse {
  public:
    ComUse() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ComUse(const ComUse&) = delete;
    ComUse& operator=(const ComUse&) = delete;
    ~ComUse() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }

  private:
    HRESULT result_;
};

const char* format_name(PictureFormat format) {
    switch (format) {
        case PictureFormat::png:
            return "PNG";
        case PictureFormat::jpeg:
            return "JPEG";
        case PictureFormat::gif:
            return "GIF";
        case PictureFormat::bmp:
            break;
    }
    return "BMP";
}

PictureRefusal failed(const PictureHeader& header, const char* step, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return {std::string("a damaged ") + format_name(header.format) + " (the system's decoder " +
            step + " with " + code + ")"};
}

}  // namespace

std::optional<PictureRefusal> decode_picture(std::span<const std::uint8_t> file,
                                             const PictureHeader& header, PictureRows& rows) {
    const ComUse com;
    Held<IWICImagingFactory> factory;
    HRESULT result =
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
    if (FAILED(result)) return failed(header, "cannot start", result);
    Held<IWICStream> stream;
    result = factory->CreateStream(stream.out());
    if (SUCCEEDED(result)) {
        // The decoder only reads the bytes.
        result = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                              static_cast<DWORD>(file.size()));
    }
    if (FAILED(result)) return failed(header, "cannot take the bytes", result);
    Held<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out());
    if (FAILED(result)) return failed(header, "refuses it", result);
    Held<IWICBitmapFrameDecode> frame;
    result = decoder->GetFrame(0, frame.out());
    if (FAILED(result)) return failed(header, "finds no picture", result);
    UINT width = 0;
    UINT height = 0;
    result = frame->GetSize(&width, &height);
    if (FAILED(result)) return failed(header, "finds no size", result);
    const PictureFrame& want = header.frame;
    WICRect rect{0, 0, static_cast<INT>(want.width), 1};
    INT first_row = 0;
    if (width == header.width && height == header.height) {
        rect.X = static_cast<INT>(want.left);
        first_row = static_cast<INT>(want.top);
    } else if (width != want.width || height != want.height) {
        return PictureRefusal{std::string("a damaged ") + format_name(header.format) +
                              " (the system's decoder finds another size than the header "
                              "declares)"};
    }
    Held<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.out());
    if (SUCCEEDED(result)) {
        result = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA,
                                       WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
    }
    if (FAILED(result)) return failed(header, "cannot convert it", result);
    const UINT stride = 4 * want.width;
    std::vector<std::uint8_t> row(stride);
    for (std::uint32_t y = 0; y < want.height; ++y) {
        rect.Y = first_row + static_cast<INT>(y);
        result = converter->CopyPixels(&rect, stride, stride, row.data());
        if (FAILED(result)) return failed(header, "fails inside its data", result);
        rows.row(row);
    }
    return std::nullopt;
}

}  // namespace tick
