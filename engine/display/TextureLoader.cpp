#include "engine/display/TextureLoader.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

namespace {

// What one turn of the loop uploads at most (pixels, in bytes), its first picture whatever its size:
// five of the game's largest atlases, so that the nine go up in two turns and a frame is drawn between.
constexpr std::size_t UPLOAD_BYTES_PER_TURN = 80u << 20;

// Packed pictures are allocated on the renderer's thread and freed there after their upload. Kept in the
// heap rather than mapped and unmapped each time, their pages, already touched by the worker that filled
// them, then take the renderer's copy of the next picture, instead of fresh pages that the frame's thread
// would fault in one by one. Every block is at least the size of the largest atlas and the renderer's
// padding, so that any freed one takes any next copy (pages a smaller picture never touched are not
// resident); what is left free once the line is empty goes back to the system.
constexpr std::size_t PICTURE_BLOCK_BYTES = std::size_t{2048} * 2048 * 4 + (std::size_t{64} << 10);

void keepPicturesInTheHeap() {
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)done;
#endif
}

struct Decoded {
    SurfacePtr surface;
    std::string error;
    std::vector<std::uint8_t> png;  // given back when the texture keeps them
    std::size_t bytes() const { return surface ? static_cast<std::size_t>(surface->pitch) * surface->h : 0; }
};

bool isReady(const std::future<Decoded>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// Threads that take decodes in the order they were given, until the loader goes.
class TextureLoader::Workers {
public:
    Workers() {
        const unsigned n = decodeThreads();
        for (unsigned i = 0; i < n; ++i) {
            threads_.emplace_back([this] {
                // Below the main thread: the frames and the uploads go first, the decodes take what is left.
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
                work();
                SDL_TLSCleanup();  // what SDL kept for this thread, which it frees only for its own threads
            });
        }
    }
    ~Workers() {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }
    void submit(std::function<void()> task) {
        {
            std::lock_guard guard(lock_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock guard(lock_);
                wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

struct TextureLoader::State {
    struct Job {
        Done done;
        Texture::Reread reread;
        std::future<Decoded> decoding;
        std::optional<Decoded> decoded;    // taken from the worker, waiting for its upload
        std::shared_ptr<Texture> texture;  // uploaded, waiting for its turn to complete
        // The decode, once the worker has it (waiting for it when asked to).
        Decoded* result(bool wait) {
            if (!decoded && decoding.valid() && (wait || isReady(decoding))) decoded = decoding.get();
            return decoded ? &*decoded : nullptr;
        }
    };
    Renderer* renderer;
    TaskPoster* poster;
    std::deque<Job> jobs;
    bool scheduled = false;
    std::uint64_t uploadTurn = ~std::uint64_t{0};  // the loop's turn of the last uploads
    std::size_t uploadedBytes = 0;
};

TextureLoader::TextureLoader(Renderer& renderer, TaskPoster& poster)
    : workers_(std::make_unique<Workers>()), state_(std::make_shared<State>()) {
    keepPicturesInTheHeap();
    state_->renderer = &renderer;
    state_->poster = &poster;
}

TextureLoader::~TextureLoader() {
    workers_.reset();
}

std::size_t TextureLoader::pending() const {
    return state_->jobs.size();
}

std::size_t TextureLoader::uploadedBytes() const {
    return state_->uploadedBytes;
}

void TextureLoader::loadTextureAsync(std::vector<std::uint8_t> png, Done done, Texture::Reread reread) {
    auto promise = std::make_shared<std::promise<Decoded>>();
    state_->jobs.push_back({std::move(done), reread, promise->get_future(), std::nullopt, nullptr});
    const bool keepBytes = !reread;
    auto target = std::make_shared<SurfacePtr>();
    std::string headerError;
    try {
        *target = surfaceForPacked(png, PICTURE_BLOCK_BYTES);
    } catch (const TextureError& e) {
        headerError = e.what();
    }
    workers_->submit([promise, keepBytes, target, headerError, png = std::move(png)]() mutable {
        Decoded d;
        try {
            if (!headerError.empty()) throw TextureError(headerError);
            if (*target) {
                unpackInto(png, **target);
                d.surface = std::move(*target);
            } else {
                d.surface = decodePicture(png);
            }
        } catch (const TextureError& e) {
            d.error = e.what();
        }
        if (keepBytes) d.png = std::move(png);
        promise->set_value(std::move(d));
    });
    if (!state_->scheduled) {
        state_->scheduled = true;
        std::weak_ptr<State> weak = state_;
        state_->poster->post([weak] { pump(weak); });
    }
}

namespace {

std::shared_ptr<Texture> magenta(Renderer& renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    auto t = renderer.createTexture(s);
    SDL_FreeSurface(s);
    return t;
}

// The texture of a finished decode, or the placeholder for one that failed.
std::shared_ptr<Texture> upload(Renderer& renderer, Decoded d, Texture::Reread reread) {
    std::shared_ptr<Texture> texture;
    try {
        if (!d.error.empty()) throw TextureError(d.error);
        texture = d.png.empty() ? renderer.createTexture(std::move(d.surface), std::move(reread))
                                : renderer.createTexture(std::move(d.png));
    } catch (const TextureError& e) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s; showing a magenta placeholder", e.what());
        texture = magenta(renderer);
    }
    return texture;
}

}  // namespace

void TextureLoader::pump(const std::weak_ptr<State>& weak) {
    auto state = weak.lock();
    if (!state || state->jobs.empty()) return;
    TaskPoster& poster = *state->poster;
    std::vector<std::pair<std::shared_ptr<Texture>, Done>> completed;
    if (poster.waitsForWorkers()) {
        // Time stands still: the picture due is waited for, and completes alone in this step.
        auto& job = state->jobs.front();
        Decoded& d = *job.result(true);
        state->uploadedBytes += d.bytes();
        completed.emplace_back(upload(*state->renderer, std::move(d), job.reread), std::move(job.done));
        state->jobs.pop_front();
    } else {
        // In real time nothing waits: the pictures decoded by now are uploaded in call order, a turn's
        // worth once a turn, and every one at the head of the line completes.
        if (poster.turns() != state->uploadTurn) {
            std::size_t uploaded = 0;
            for (auto& job : state->jobs) {
                Decoded* d = job.texture ? nullptr : job.result(false);
                if (!d) continue;
                if (uploaded > 0 && uploaded + d->bytes() > UPLOAD_BYTES_PER_TURN) break;
                uploaded += d->bytes();
                state->uploadedBytes += d->bytes();
                job.texture = upload(*state->renderer, std::move(*d), job.reread);
                job.decoded.reset();
                state->uploadTurn = poster.turns();
            }
        }
        while (!state->jobs.empty() && state->jobs.front().texture) {
            completed.emplace_back(std::move(state->jobs.front().texture),
                                   std::move(state->jobs.front().done));
            state->jobs.pop_front();
        }
    }
    // The next step is posted before the callbacks run, so that they may load more.
    state->scheduled = !state->jobs.empty();
    if (state->scheduled) poster.post([weak] { pump(weak); });
#ifdef __GLIBC__
    if (!state->scheduled) malloc_trim(0);
#endif
    for (auto& [texture, done] : completed) {
        if (done) done(std::move(texture));
    }
}

}  // namespace engine
