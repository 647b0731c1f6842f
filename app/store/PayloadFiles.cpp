#include "app/store/PayloadFiles.h"

#include "core/base/NamedEnum.h"
#include "core/base/Uuid.h"

#include <QFile>

namespace morvel {

namespace {

// Pictures and SVG share a folder; text has none.
constexpr EnumNames<ClipContent::Kind, 4> kFolderNames{{
    {ClipContent::Kind::image, "images"},
    {ClipContent::Kind::svg, "images"},
    {ClipContent::Kind::video, "videos"},
    {ClipContent::Kind::file, "files"},
}};

}

const char* PayloadFiles::folderName(ClipContent::Kind kind)
{
    const std::string_view name = nameOf(kFolderNames, kind);
    return name.empty() ? nullptr : name.data();
}

bool PayloadFiles::isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
           && name.find('\0') == std::string_view::npos;
}

QString PayloadFiles::path(const QString& folder, std::string_view name)
{
    if (!isPlainName(name))
        return {};
    return folder + QLatin1Char('/') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<QByteArray> PayloadFiles::read(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::string PayloadFiles::extension(std::string_view name)
{
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (name.find('\0') != std::string_view::npos)
        return {};
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return std::string(name.substr(dot + 1));
}

std::string PayloadFiles::freshName(const std::string& extension)
{
    std::string name = Uuid::random().toString();
    if (!extension.empty())
        name += "." + extension;
    return name;
}

}
