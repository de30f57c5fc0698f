/*
 * Serves one download at a time from a queue. DownloadResource appends an item and, if nothing is
 * under way, starts the chain: StartNextDownload pops the front item, RunItem answers it from the
 * cache or sends a request, OnResponse turns the answer into data, and Finish calls the callback
 * and starts the next item. The queue and the busy flag are shared between threads under _objLock,
 * while the rest of the chain belongs to the main thread. Each path through RunItem and OnResponse
 * has to end in one Finish, or the queue stands still.
 */
#include "sdk/services/download_manager.h"

#include "engine/net/digest.h"
#include "engine/scene/world.h"
#include "engine/store/data_folder.h"
#include "sdk/core/data_sdk_manager.h"
#include "sdk/core/device.h"
#include "sdk/core/main_thread_executor.h"
#include "sdk/core/tavrix_logger.h"
#include "sdk/services/image_utils.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace Tavrix {
namespace {

bool IsImage(DownloadManager::FileType type) {
  return type == DownloadManager::FileType::ImagePng || type == DownloadManager::FileType::ImageJpg;
}

// Gives nullopt when the file cannot be opened or a read fails. An empty file is a valid result,
// an empty string: copying nothing sets the fail bit of `out`, not the bad bit of `in`.
std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

// Beside the file, then renamed over it: a reader sees the old file or the whole new one.
bool WriteCacheFile(const std::filesystem::path& path, const std::string& bytes) {
  // The suffix is added to the whole name (x.png becomes x.png.part), which keeps the temporary
  // file in the same folder as its target for the rename.
  auto temp = path;
  temp += ".part";
  bool ok = false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // Buffered bytes may fail only when they are written out, so the flush comes before the
      // stream is tested; otherwise a cut file could be renamed into place.
      out.flush();
      ok = static_cast<bool>(out);
    }
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    TavrixLogger::LogWarning(fmt::format("DownloadManager: could not write the cache file {}", path.filename().string()));
    return false;
  }
  return true;
}

}  // namespace

std::string DownloadManager::Extension(FileType fileType) {
  switch (fileType) {
    case FileType::Text: return "txt";
    case FileType::ImagePng: return "png";
    case FileType::ImageJpg: return "jpg";
  }
  return "";
}

// Empty while there is no instance or the world has no data folder; EnsureCacheFolder turns that
// into false, and downloads then run without a cache.
std::filesystem::path DownloadManager::PathCached() {
  auto* self = Instance();
  if (!self || !self->GetWorld().HasData()) return {};
  return self->GetWorld().Data().Path() / "cached";
}

std::filesystem::path DownloadManager::GetCachedFilePath(const std::string& url, FileType fileType,
                                                         const DownloadOptions* options) {
  // The name comes only from the digest: nothing of the address itself reaches the file system.
  std::string name = engine::net::Digest::Md5Hex(url);
  // The cache holds pictures already fitted, so each box needs a file of its own: a PNG for 256 x
  // 128 ends in "_256_128.png". With one limit at 0 there is no suffix, just as FitSize then
  // leaves the size alone.
  if (auto* image = dynamic_cast<const DownloadImageOptions*>(options); image && IsImage(fileType) &&
                                                                        image->MaxWidth > 0 && image->MaxHeight > 0)
    name += fmt::format("_{0}_{1}", image->MaxWidth, image->MaxHeight);
  name += "." + Extension(fileType);
  // With an empty PathCached this is a bare relative name, so callers must check that the folder
  // is usable before they read or write it.
  return PathCached() / name;
}

bool DownloadManager::EnsureCacheFolder() {
  auto path = PathCached();
  if (path.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path)) {
    TavrixLogger::LogError(fmt::format("DownloadManager: {}", ec ? ec.message() : "the cache folder is not a folder"));
    return false;
  }
  return true;
}

// Must run on the main thread: the id stored here decides later whether a request may start
// directly or has to go through MainThreadExecutor.
void DownloadManager::OnSingletonAwake() {
  _mainThread = std::this_thread::get_id();
  _http = std::make_unique<engine::net::HttpClient>();
  {
    std::lock_guard lock(_objLock);
    _isDownloading = false;
    _downloadList.clear();
  }
  EnsureCacheFolder();
}

void DownloadManager::OnDestroy() {
  // Joins the worker: no answer arrives for a manager that is gone.
  _http.reset();
}

// Stays true from the first queued item until StartNextDownload finds the queue empty, so it is
// also true inside a download callback.
bool DownloadManager::IsDownloading() const {
  std::lock_guard lock(_objLock);
  return _isDownloading;
}

// The item being worked on has already been popped and is not counted.
size_t DownloadManager::Queued() const {
  std::lock_guard lock(_objLock);
  return _downloadList.size();
}

// Without a live instance the request is dropped and the callback is not called; the same holds
// for GetPng and GetJpg.
void DownloadManager::GetText(const std::string& url, std::shared_ptr<DownloadOptions> options, OnDownloadDone onDone) {
  if (auto* self = Instance()) self->DownloadResource(url, FileType::Text, std::move(options), std::move(onDone));
}
void DownloadManager::GetPng(const std::string& url, std::shared_ptr<DownloadImageOptions> options,
                             OnDownloadDone onDone) {
  if (auto* self = Instance()) self->DownloadResource(url, FileType::ImagePng, std::move(options), std::move(onDone));
}
void DownloadManager::GetJpg(const std::string& url, std::shared_ptr<DownloadImageOptions> options,
                             OnDownloadDone onDone) {
  if (auto* self = Instance()) self->DownloadResource(url, FileType::ImageJpg, std::move(options), std::move(onDone));
}

void DownloadManager::DownloadResource(const std::string& url, FileType fileType,
                                       std::shared_ptr<DownloadOptions> options, OnDownloadDone onDownloadDone) {
  // Such a request never enters the queue, which is why RunItem and OnResponse can use
  // item.Options without a null test.
  if (!options) {
    DownloadItem item{url, fileType, nullptr, std::move(onDownloadDone)};
    // Captures the item by copy because the lambda may run after this call has returned.
    auto fail = [this, item] {
      if (item.onDownloadDone) {
        try {
          item.onDownloadDone(Status::Error, "DownloaOptions is null", Data{});
        } catch (const std::exception& e) {
          TavrixLogger::LogError(fmt::format("DownloadManager: {}", e.what()));
        }
      }
    };
    if (std::this_thread::get_id() == _mainThread) fail();
    else MainThreadExecutor::Execute(GetHandle(), fail);
    return;
  }
  bool start = false;
  {
    // Tested and set under the lock: two callers cannot both start a download.
    std::lock_guard lock(_objLock);
    _downloadList.push_back(DownloadItem{url, fileType, std::move(options), std::move(onDownloadDone)});
    if (!_isDownloading) {
      _isDownloading = true;
      start = true;
    }
  }
  // Another caller already runs the chain, and its Finish will reach this item. Starting happens
  // outside the lock, since StartNextDownload takes the same non-recursive mutex.
  if (!start) return;
  if (std::this_thread::get_id() == _mainThread) StartNextDownload();
  else MainThreadExecutor::Execute(GetHandle(), [this] { StartNextDownload(); });
}

void DownloadManager::StartNextDownload() {
  DownloadItem item;
  {
    std::lock_guard lock(_objLock);
    // The empty test and the clearing of the flag share one lock. A request added at the same
    // moment is either seen here or finds the flag false and starts the chain itself.
    if (_downloadList.empty()) {
      _isDownloading = false;
      return;
    }
    _isDownloading = true;
    item = std::move(_downloadList.front());
    _downloadList.pop_front();
  }
  // Outside the lock, because a cached answer runs the callback at once and that callback may
  // queue another download.
  RunItem(std::move(item));
}

void DownloadManager::RunItem(DownloadItem item) {
  const auto path = GetCachedFilePath(item.Url, item.Type, item.Options.get());
  const bool folderUsable = EnsureCacheFolder();
  std::error_code ec;
  // A file that cannot be read falls through to the network like a missing one.
  if (folderUsable && !item.Options->IsRefresh && std::filesystem::is_regular_file(path, ec)) {
    if (auto bytes = ReadWhole(path)) {
      if (item.Type == FileType::Text) {
        Finish(item, Status::OK, "cached", Data{std::move(*bytes)});
        return;
      }
      std::string error;
      // A cached picture is returned as stored, with no second resize, since its name already
      // carries the box.
      if (auto image = engine::DecodeImage(*bytes, error, MaxImagePixels)) {
        Finish(item, Status::OK, "cached", Data{Texture(std::make_shared<const engine::Bitmap>(std::move(*image)))});
        return;
      }
      // A cached picture that does not decode is downloaded again.
    }
  }
  // Asked only after the cache, so cached files are still served offline.
  if (!Device::Current().IsNetworkReachable()) {
    Finish(item, Status::NoInternet, "", Data{});
    return;
  }
  engine::net::HttpRequest request;
  request.url = item.Url;
  request.timeoutSeconds = DataSdkManager::Settings().DOWNLOAD_TIMEOUT;
  // Connecting gets at most 5 seconds of the total: a timeout of 20 gives 5, a timeout of 3 gives
  // 3.
  request.connectTimeoutSeconds = std::min(5.0, request.timeoutSeconds);
  ++_requestsSent;
  auto receiver = GetHandle();
  // The outer callback only passes the response on; the manager's state is touched in the inner
  // one, on the main thread. The item is copied along because RunItem has returned by then.
  _http->SendAsync(request, [this, receiver, item, folderUsable](engine::net::HttpResponse response) {
    MainThreadExecutor::Execute(receiver, [this, item, folderUsable, response = std::move(response)] {
      OnResponse(item, response, folderUsable);
    });
  });
}

void DownloadManager::OnResponse(const DownloadItem& item, const engine::net::HttpResponse& response,
                                 bool folderUsable) {
  if (!response.Ok()) {
    // An error page is no file: only a complete 2xx answer counts.
    std::string message = response.completed ? fmt::format("HTTP status {}", response.status) : response.error;
    Finish(item, Status::Error, message, Data{});
    return;
  }
  // The branches below only fill in status, message and data. The single Finish after the try
  // block therefore runs for exceptions too, and the queue moves on.
  Status status = Status::Error;
  std::string message;
  Data data;
  try {
    const auto path = GetCachedFilePath(item.Url, item.Type, item.Options.get());
    if (item.Type == FileType::Text) {
      // The result of the write is ignored: a full disk costs the cache entry, not the download.
      if (item.Options->IsCache && folderUsable) WriteCacheFile(path, response.body);
      data = response.body;
      status = Status::OK;
      message = "download";
    } else {
      std::string error;
      // The limit is 4096 * 4096 = 16,777,216 pixels, so a 5000 x 4000 picture (20,000,000) is
      // refused.
      auto decoded = engine::DecodeImage(response.body, error, MaxImagePixels);
      if (!decoded) {
        status = Status::InValidType;
        message = error;
      } else {
        // Plain DownloadOptions can arrive through DownloadResource; they mean no size limit but
        // still sides in multiples of 4.
        auto* image = dynamic_cast<const DownloadImageOptions*>(item.Options.get());
        const int maxW = image ? image->MaxWidth : 0, maxH = image ? image->MaxHeight : 0;
        const bool optimize = image ? image->IsOptimize : true;
        Texture texture = std::make_shared<const engine::Bitmap>(std::move(*decoded));
        texture = ImageUtils::ResizeTextureMaxSize(texture, maxW, maxH, optimize);
        if (item.Options->IsCache && folderUsable) {
          // Encoded from the fitted picture in the format asked for, not copied from the response:
          // a PNG fetched through GetJpg is cached as JPEG and matches its extension.
          std::string bytes =
              item.Type == FileType::ImagePng ? engine::EncodePng(*texture) : engine::EncodeJpeg(*texture, 90);
          if (!bytes.empty()) WriteCacheFile(path, bytes);
        }
        // Texture compression is the phone's: nothing to do on this platform.
        data = texture;
        status = Status::OK;
        message = "download";
      }
    }
  } catch (const std::exception& e) {
    status = Status::Exception;
    message = e.what();
    // Drops whatever was already set, so a callback with Status::Exception gets no data.
    data = std::monostate{};
  }
  Finish(item, status, message, data);
}

void DownloadManager::Finish(const DownloadItem& item, Status status, const std::string& message, const Data& data) {
  if (item.onDownloadDone) {
    // A callback that throws must not stop the queue for good.
    try {
      item.onDownloadDone(status, message, data);
    } catch (const std::exception& e) {
      TavrixLogger::LogError(fmt::format("DownloadManager: {}", e.what()));
    } catch (...) {
      TavrixLogger::LogError("DownloadManager: a download callback failed");
    }
  }
  // Comes after the callback: a download queued from inside it finds the flag still set and is
  // only appended, so two items never overlap.
  StartNextDownload();
}

}  // namespace Tavrix
