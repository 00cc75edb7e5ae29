// Blending throughput of CImage32 against pixman on the same images, in
// megapixels (destination pixels) per second. pixman works on premultiplied
// pixels, so its sources are premultiplied copies of ours.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/image.h"

namespace {

constexpr int kSize = 512;

// A sprite-like source: a third transparent, a third opaque, the rest between.
CImage32 makeSource() {
    CImage32 image;
    image.CreateImage(kSize, kSize, true);
    // The fixed seed makes every call return the same image, so both libraries blend the same
    // pixels.
    std::mt19937 rng(7);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Tiles of 16 x 16 pixels repeat the three kinds along diagonals: at x = 20, y = 40
            // the sum 1 + 2 gives band 0, transparent.
            const int band = ((x / 16) + (y / 16)) % 3;
            // The mixed band draws 1 to 254, so it adds no fully transparent or fully opaque
            // pixels.
            const std::uint32_t alpha = band == 0 ? 0 : band == 1 ? 255 : 1 + rng() % 254;
            image.Row(y)[x] = alpha << 24 | (rng() & 0xFFFFFF);
        }
    }
    return image;
}

CImage32 makeDestination(int w, int h) {
    CImage32 image;
    image.CreateImage(w, h, true);
    // Opaque pixels are the same in straight and premultiplied form, so the pixman destinations
    // skip the conversion.
    image.Fill(0xFF336699);
    return image;
}

void countPixels(benchmark::State& state, std::int64_t pixels) {
    // Needs the final iteration count, so it is called after the loop; kIsRate divides by the
    // measured time. At 512 x 512, 1000 iterations are 262.144 megapixels, which over 0.5 s read
    // as about 524.
    state.counters["Mpix/s"] = benchmark::Counter(
        static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// A pixman image over a premultiplied copy of `source` (kept alive by the caller).
struct PixmanImage {
    // pixman works directly in this buffer and does not own it, so it must not be resized while
    // the image exists.
    std::vector<std::uint32_t> pixels;
    pixman_image_t* image = nullptr;
    PixmanImage(const CImage32& source, bool premultiply) {
        pixels.resize(static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height));
        CImage32 copy(source);
        if (premultiply) {
            copy.Premultiply();
        }
        for (int y = 0; y < source.height; ++y) {
            std::copy(copy.Row(y), copy.Row(y) + source.width,
                      pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.width);
        }
        // The stride is in bytes, 2048 for 512 pixels. The format has alpha in the top byte, as
        // makeSource packs it.
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, source.width, source.height, pixels.data(), source.width * 4);
    }
    ~PixmanImage() { pixman_image_unref(image); }
    // A copy would release the same pixman image twice.
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
};

void BM_Blit(benchmark::State& state) {
    const CImage32 source = makeSource();
    CImage32 dest = makeDestination(kSize, kSize);
    for (auto _ : state) {
        // The destination is not reset between iterations, so only blending is timed; the pixman
        // case does the same.
        dest.Blit(source, 0, 0, false);
        benchmark::DoNotOptimize(dest.Row(0)[0]);
    }
    countPixels(state, std::int64_t{kSize} * kSize);
}

void BM_PixmanOver(benchmark::State& state) {
    PixmanImage source(makeSource(), true);
    PixmanImage dest(makeDestination(kSize, kSize), false);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source.image, nullptr, dest.image, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(dest.pixels[0]);
    }
    countPixels(state, std::int64_t{kSize} * kSize);
}

void BM_BlitFade(benchmark::State& state) {
    const CImage32 source = makeSource();
    CImage32 dest = makeDestination(kSize, kSize);
    for (auto _ : state) {
        dest.BlitFade(source, 0, 0, 128);
        benchmark::DoNotOptimize(dest.Row(0)[0]);
    }
    countPixels(state, std::int64_t{kSize} * kSize);
}

void BM_PixmanOverSolidMask(benchmark::State& state) {
    PixmanImage source(makeSource(), true);
    PixmanImage dest(makeDestination(kSize, kSize), false);
    // pixman colour channels have 16 bits: 0x8080 is 128 * 257, the same fraction as 128 of 255,
    // to match the 128 given to BlitFade.
    const pixman_color_t half = {0, 0, 0, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source.image, mask, dest.image, 0, 0, 0, 0, 0, 0, kSize, kSize);
        benchmark::DoNotOptimize(dest.pixels[0]);
    }
    pixman_image_unref(mask);
    countPixels(state, std::int64_t{kSize} * kSize);
}

// Destination sizes: enlarging 512 to 768 and reducing it to 320.
void BM_StretchBlit(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const CImage32 source = makeSource();
    CImage32 dest = makeDestination(size, size);
    for (auto _ : state) {
        dest.StretchBlit(source, 0, 0, size, size);
        benchmark::DoNotOptimize(dest.Row(0)[0]);
    }
    countPixels(state, std::int64_t{size} * size);
}

void BM_PixmanBilinearScale(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    PixmanImage source(makeSource(), true);
    PixmanImage dest(makeDestination(size, size), false);
    pixman_transform_t transform;
    // The transform maps destination to source coordinates, so the factor is the inverse of the
    // enlargement: 512 / 768 = 0.667 for 768 and 512 / 320 = 1.6 for 320.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(kSize) / size),
                                pixman_double_to_fixed(static_cast<double>(kSize) / size));
    pixman_image_set_transform(source.image, &transform);
    pixman_image_set_filter(source.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples that fall past the border take the nearest edge pixel; without this they would mix
    // with transparent black and the rim would fade.
    pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, dest.image, 0, 0, 0, 0, 0, 0, size, size);
        benchmark::DoNotOptimize(dest.pixels[0]);
    }
    countPixels(state, std::int64_t{size} * size);
}

void BM_Premultiply(benchmark::State& state) {
    CImage32 image = makeSource();
    for (auto _ : state) {
        image.Premultiply();
        benchmark::DoNotOptimize(image.Row(0)[0]);
    }
    countPixels(state, std::int64_t{kSize} * kSize);
}

}  // namespace

BENCHMARK(BM_Blit);
BENCHMARK(BM_PixmanOver);
BENCHMARK(BM_BlitFade);
BENCHMARK(BM_PixmanOverSolidMask);
// Each argument arrives as range(0); the pixel count follows the destination, 589,824 for 768 and
// 102,400 for 320.
BENCHMARK(BM_StretchBlit)->Arg(768)->Arg(320);
BENCHMARK(BM_PixmanBilinearScale)->Arg(768)->Arg(320);
BENCHMARK(BM_Premultiply);
