#include "files/file_problem_words.h"

#include "report/report_words.h"

#include <QDir>

namespace vek {

namespace {

std::string valueAt(const std::vector<std::string>& values, std::size_t at)
{
    return at < values.size() ? values[at] : std::string();
}

}  // namespace

std::string fileAccessWords(const FileAccessError& error, const Translations& texts)
{
    const std::string path = QDir::toNativeSeparators(QString::fromStdString(error.path())).toStdString();
    switch (error.access()) {
        case FileAccessError::Access::read:
            return fill(texts.file_cannot_read(), {path, error.reason()});
        case FileAccessError::Access::write:
            return fill(texts.file_cannot_write(), {path, error.reason()});
        case FileAccessError::Access::other:
            break;
    }
    return error.what();
}

std::string configFileWords(const ConfigFileError& error, const Translations& texts)
{
    const std::vector<std::string>& v = error.values();
    switch (error.kind()) {
        case ConfigFileError::Kind::unknownLayout:
            return fill(texts.cfg_unknown_layout(), {valueAt(v, 0), valueAt(v, 1)});
        case ConfigFileError::Kind::releaseOutside:
            return valueAt(v, 0) == "firmware" ? texts.cfg_firmware_outside() : texts.cfg_hardware_outside();
        case ConfigFileError::Kind::notEncodable:
            // The encoder's own reason stays as it is: it names bytes and fields.
            return fill(texts.cfg_not_encodable(), {valueAt(v, 0)});
        case ConfigFileError::Kind::wrongEncodedLength:
            return fill(texts.cfg_wrong_encoded_length(), {valueAt(v, 0), valueAt(v, 1)});
        case ConfigFileError::Kind::wrongFileLength:
            return fill(texts.cfg_wrong_file_length(), {valueAt(v, 0), valueAt(v, 1), valueAt(v, 2)});
    }
    return error.what();
}

std::string imageMismatchWords(const ImageMismatch& why, const std::string& model, const Translations& texts)
{
    using Kind = ImageMismatch::Kind;
    const std::string marker = hexByteText(kImageMarker);
    switch (why.kind) {
        case Kind::tooShort:
            return fill(texts.img_too_short(), {std::to_string(why.held), model, std::to_string(why.needed)});
        case Kind::startOutside:
            return fill(texts.img_start_outside(), {std::to_string(why.position)});
        case Kind::noStartMarker:
            return fill(texts.img_no_start(), {marker, std::to_string(why.position), hexByteText(why.found)});
        case Kind::noEndMarker:
            return fill(texts.img_no_end(), {marker, std::to_string(why.position), hexByteText(why.found)});
        case Kind::otherModel:
            return fill(texts.img_other_model(), {std::to_string(why.found), model});
        case Kind::otherGeneration:
            return fill(texts.img_other_generation(),
                        {std::to_string(why.found), why.layoutName, std::to_string(why.layoutIndex)});
    }
    return why.text(model);
}

}  // namespace vek
