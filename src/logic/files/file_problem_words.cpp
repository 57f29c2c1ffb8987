#include "logic/files/file_problem_words.h"

#include "core/report/report_words.h"

#include <QDir>

namespace vek {

namespace {

std::string valueAt(const std::vector<std::string>& values, std::size_t at)
{
    return at < values.size() ? values[at] : std::string();
}

std::string fieldWords(const LimitViolation& v, const Translations& texts)
{
    switch (v.what) {
        case LimitField::hardwareRelease:
            return texts.lim_hardware_release();
        case LimitField::firmwareRelease:
            return texts.lim_firmware_release();
        case LimitField::serialNumber:
            return texts.lim_serial_number();
        case LimitField::userPassword:
            return texts.lim_user_password();
        case LimitField::globalPassword:
            return texts.lim_global_password();
        case LimitField::lteFilter:
            return texts.lim_lte_filter();
        case LimitField::threshold:
            return texts.lim_threshold();
        case LimitField::attenuation:
            return texts.lim_attenuation();
        case LimitField::slope:
            return texts.lim_slope();
        case LimitField::vhfAttenuation:
            return texts.lim_vhf_attenuation();
        case LimitField::channelPlan:
            return texts.lim_channel_plan();
        case LimitField::filterShape:
            return texts.lim_filter_shape();
        case LimitField::tuningMode:
            return texts.lim_tuning_mode();
        case LimitField::remoteDcSupply:
            return texts.lim_remote_dc();
        case LimitField::filterInput:
            return texts.lim_filter_input();
        case LimitField::inputChannel:
            return texts.lim_input_channel();
        case LimitField::outputChannel:
            return texts.lim_output_channel();
        case LimitField::width:
            return texts.lim_width();
        case LimitField::bandwidthShift:
            return texts.lim_bandwidth_shift();
        case LimitField::frequencyShift:
            return texts.lim_frequency_shift();
        case LimitField::levelShift:
            return texts.lim_level_shift();
        case LimitField::barcodeLength:
            return texts.lim_barcode_length();
        case LimitField::barcodeCharacter:
            return fill(texts.lim_barcode_character(), {std::to_string(v.index)});
    }
    return v.field;
}

// "ingresso 0 VHF/UHF: attenuazione"; a device-wide field alone.
std::string labelWords(const LimitViolation& v, const Translations& texts)
{
    const std::string field = fieldWords(v, texts);
    std::string owner;
    switch (v.group) {
        case LimitGroup::input:
            owner = fill(texts.lim_input(), {std::to_string(v.index)});
            break;
        case LimitGroup::output:
            owner = fill(texts.lim_output(), {std::to_string(v.index)});
            break;
        case LimitGroup::filter:
            owner = fill(texts.lim_filter(), {std::to_string(v.index)});
            break;
        case LimitGroup::device:
            return field;
    }
    if (!v.groupName.empty())
        owner += " " + v.groupName;
    return fill(texts.lim_of(), {owner, field});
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

std::string limitViolationWords(const LimitViolation& v, const Translations& texts)
{
    return fill(texts.lim_value(),
                {labelWords(v, texts), std::to_string(v.value), std::to_string(v.min), std::to_string(v.max)});
}

std::string limitViolationsWords(const std::vector<LimitViolation>& violations, const Translations& texts)
{
    std::string text;
    for (const LimitViolation& v : violations) {
        if (!text.empty())
            text += "\n";
        text += "- " + limitViolationWords(v, texts);
    }
    return text;
}

}  // namespace vek
