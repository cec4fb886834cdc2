#include "platform/qt/registry_key.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <map>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/errors.h"

namespace {

std::string& StoreFolderOverride() {
  static std::string folder;
  return folder;
}

// "\Software\Ostrander\Velmora" as its parts: Software, Ostrander, Velmora.
QStringList KeyParts(const std::string& path) {
  return QString::fromStdString(path).split('\\', Qt::SkipEmptyParts);
}

#ifdef _WIN32
// The key's registry path: HKEY_CURRENT_USER\Software\Ostrander\Velmora, or, while the store is
// kept elsewhere for a test, the same parts below a key named after the test's folder, so that
// tests running side by side never share a key.
QString RegistryPathOf(const std::string& path) {
  QStringList parts = KeyParts(path);
  if (!StoreFolderOverride().empty()) {
    if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0)
      parts.pop_front();
    parts.prepend(QString::fromStdString(TRegistryKey::StoreRootKey()));
  }
  return "HKEY_CURRENT_USER\\" + parts.join('\\');
}
#else
// Qt keeps what it parsed of an INI file for the whole process and reads the file again only when
// its size or time changed, so it tells of damage only to the first reader. The damaged files are
// remembered here with their size and time, and every later reader of an unchanged one hears of it
// too.
struct FileStamp {
  qint64 size;
  QDateTime modified;
  bool operator==(const FileStamp&) const = default;
};

std::map<QString, FileStamp>& DamagedFiles() {
  static std::map<QString, FileStamp> files;
  return files;
}

bool IsDamaged(const QSettings& settings, const QString& file) {
  std::map<QString, FileStamp>& damaged_files = DamagedFiles();
  const QFileInfo info(file);
  const FileStamp stamp{info.size(), info.lastModified()};
  if (settings.status() == QSettings::FormatError) {
    damaged_files.insert_or_assign(file, stamp);
    return true;
  }
  const auto found = damaged_files.find(file);
  if (found == damaged_files.end()) return false;
  if (found->second == stamp) return true;
  damaged_files.erase(found);
  return false;
}

QString IniFileOf(const std::string& path) {
  QStringList parts = KeyParts(path);
  if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0)
    parts.pop_front();
  QString folder = StoreFolderOverride().empty()
                       ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                       : QString::fromStdString(StoreFolderOverride());
  if (parts.isEmpty()) parts << "settings";
  return folder + "/" + parts.join('/') + ".conf";
}
#endif

}  // namespace

TRegistryKey::TRegistryKey() = default;
TRegistryKey::~TRegistryKey() = default;

void TRegistryKey::SetStoreFolder(const std::string& folder) {
  StoreFolderOverride() = folder;
}

const std::string& TRegistryKey::StoreFolder() {
  return StoreFolderOverride();
}

std::string TRegistryKey::StoreRootKey() {
  if (StoreFolderOverride().empty()) return {};
  return "Software\\Tallowmere test stores\\" +
         QFileInfo(QString::fromStdString(StoreFolderOverride())).fileName().toStdString();
}

std::string TRegistryKey::StoreLocation(const std::string& path) {
#ifdef _WIN32
  return RegistryPathOf(path).toStdString();
#else
  return QDir::toNativeSeparators(IniFileOf(path)).toStdString();
#endif
}

bool TRegistryKey::OpenKey(const std::string& path, bool create) {
  CloseKey();
#ifdef _WIN32
  const QStringList parts = RegistryPathOf(path).split('\\');
  if (!create) {
    QSettings parent(parts.mid(0, parts.size() - 1).join('\\'), QSettings::NativeFormat);
    if (parts.size() < 2 || !parent.childGroups().contains(parts.back(), Qt::CaseInsensitive))
      return false;
  } else {
    // The key exists from now on, even before it holds a value (QSettings makes it only then).
    HKEY made;
    const std::wstring below_root = parts.mid(1).join('\\').toStdWString();
    if (RegCreateKeyExW(HKEY_CURRENT_USER, below_root.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &made, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(made);
  }
  settings_ = std::make_unique<QSettings>(parts.join('\\'), QSettings::NativeFormat);
#else
  const QString file = IniFileOf(path);
  if (!QFileInfo(file).isFile()) {
    if (!create) return false;
    // The key exists from now on, even before it holds a value.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    QFile touch(file);
    if (!touch.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  }
  settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  damaged_ = IsDamaged(*settings_, file);
  if (damaged_ && create && !StartAfresh(file)) return false;
#endif
  path_ = path;
  return true;
}

std::string TRegistryKey::ReadString(const std::string& name) const {
  if (!settings_ || damaged_) return {};
#ifdef _WIN32
  // Only a string value reads as itself: Qt would read REG_BINARY bytes as text.
  const std::wstring key = RegistryPathOf(path_).section('\\', 1).toStdWString();
  const std::wstring value_name = QString::fromStdString(name).toStdWString();
  DWORD size = 0;
  constexpr DWORD kStrings = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value_name.c_str(), kStrings, nullptr, nullptr,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value_name.c_str(), kStrings, nullptr,
                   text.data(), &size) != ERROR_SUCCESS) {
    return {};
  }
  text.resize(wcsnlen(text.c_str(), text.size()));
  return QString::fromStdWString(text).toStdString();
#endif
  const QVariant value = settings_->value(QString::fromStdString(name));
  if (value.typeId() != QMetaType::QString) return {};
  return value.toString().toStdString();
}

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
  const auto failed = [&] { return Exception("Failed to set data for '" + name + "'"); };
  if (!settings_) throw failed();
  settings_->setValue(QString::fromStdString(name), QString::fromStdString(value));
  settings_->sync();
#ifndef _WIN32
  // Qt keeps parsed files in a cache, so damage may show only now, when it refuses to write.
  if (settings_->status() == QSettings::FormatError) {
    if (!StartAfresh(settings_->fileName())) throw failed();
    settings_->setValue(QString::fromStdString(name), QString::fromStdString(value));
    settings_->sync();
  }
#endif
  if (settings_->status() != QSettings::NoError) throw failed();
}

bool TRegistryKey::StartAfresh(const QString& file) {
  // Writing means starting the key afresh; the unreadable file is kept beside it.
  settings_.reset();
#ifndef _WIN32
  DamagedFiles().erase(file);
#endif
  QFile::remove(file + ".damaged");
  if (!QFile::rename(file, file + ".damaged")) return false;
  QFile fresh(file);
  if (!fresh.open(QIODevice::WriteOnly)) return false;
  fresh.close();
  settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
  damaged_ = false;
  return true;
}

void TRegistryKey::CloseKey() {
  if (settings_) settings_->sync();
  settings_.reset();
  path_.clear();
  damaged_ = false;
}
