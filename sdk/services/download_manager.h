#pragma once
// Downloads text files and pictures one at a time, in the order they were asked for, keeps them in
// a file cache ("cached" in the data folder) and reports each result once, on the main thread,
// with a status. Pictures are decoded, fitted into the asked box and cached re-encoded as PNG or
// JPEG; nothing downloaded is ever run, and a cached file is read only from its own name in the
// cache folder (the MD5 of the address), so remote data cannot name a path.
//
// A download succeeds only on a complete 2xx answer; an error page, a cut transfer or a request
// that outlives DOWNLOAD_TIMEOUT fails and is never cached. A cache file is written beside its
// place and renamed into it, so a run killed mid-write leaves no half file to serve later.
//
// Requests may be queued from any thread that holds no other lock; the downloads, their
// processing and the callbacks run on the main thread (a request off the main thread starts
// through the main-thread queue).
#include "engine/image/image.h"
#include "engine/net/http.h"
#include "sdk/core/mono_singleton.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace Tavrix {

struct DownloadOptions {
  virtual ~DownloadOptions() = default;
  bool IsCache = true;     // write a downloaded file to the cache
  bool IsRefresh = false;  // ignore a cached file and download again
};

struct DownloadImageOptions : DownloadOptions {
  int MaxWidth = 0;  // 0: no limit
  int MaxHeight = 0;
  bool IsOptimize = true;  // sides made multiples of 4
};

class DownloadManager : public MonoSingleton<DownloadManager> {
 public:
  enum class FileType { Text = 0, ImagePng = 1, ImageJpg = 2 };
  enum class Status { OK = 0, Error = 1, NoInternet = 2, InValidType = 3, Exception = 4 };
  using Texture = std::shared_ptr<const engine::Bitmap>;
  // The text for Text, the picture for the image types, nothing on failure.
  using Data = std::variant<std::monostate, std::string, Texture>;
  using OnDownloadDone = std::function<void(Status status, const std::string& message, const Data& data)>;

  // A picture whose header claims more pixels than this is refused undecoded (InValidType).
  static constexpr int64_t MaxImagePixels = 4096 * 4096;

  static void GetText(const std::string& url, std::shared_ptr<DownloadOptions> options, OnDownloadDone onDone);
  static void GetPng(const std::string& url, std::shared_ptr<DownloadImageOptions> options, OnDownloadDone onDone);
  static void GetJpg(const std::string& url, std::shared_ptr<DownloadImageOptions> options, OnDownloadDone onDone);
  // The common entry. Without options the callback gets Error "DownloaOptions is null" at once.
  void DownloadResource(const std::string& url, FileType fileType, std::shared_ptr<DownloadOptions> options,
                        OnDownloadDone onDownloadDone);

  static std::filesystem::path PathCached();
  // The cache file of an address: the MD5 of its UTF-8 bytes in 32 lower-case hex digits, then
  // "_W_H" for a picture with both limits above 0, then "." and the type's extension.
  static std::filesystem::path GetCachedFilePath(const std::string& url, FileType fileType,
                                                 const DownloadOptions* options);
  static std::string Extension(FileType fileType);

  bool IsDownloading() const;
  size_t Queued() const;
  // Requests sent over the network (a cached answer sends none).
  int RequestsSent() const { return _requestsSent; }

 protected:
  void OnSingletonAwake() override;
  void OnDestroy() override;

 private:
  struct DownloadItem {
    std::string Url;
    FileType Type = FileType::Text;
    std::shared_ptr<DownloadOptions> Options;
    OnDownloadDone onDownloadDone;
  };

  static bool EnsureCacheFolder();
  void StartNextDownload();
  void RunItem(DownloadItem item);
  void OnResponse(const DownloadItem& item, const engine::net::HttpResponse& response, bool folderUsable);
  void Finish(const DownloadItem& item, Status status, const std::string& message, const Data& data);

  mutable std::mutex _objLock;  // guards _downloadList and _isDownloading
  std::deque<DownloadItem> _downloadList;
  bool _isDownloading = false;
  std::thread::id _mainThread;
  int _requestsSent = 0;
  std::unique_ptr<engine::net::HttpClient> _http;  // its own worker: never shared with the probe
};

}  // namespace Tavrix
