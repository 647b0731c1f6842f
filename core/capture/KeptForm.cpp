/*
 * Lists the forms a copy can be kept as by testing each entry of `preference`, in order, against
 * the facts read from it.
 */
#include "core/capture/KeptForm.h"

namespace morvel {

bool KeptFormRule::offers(KeptForm form, const CopyFacts& facts)
{
    switch (form) {
    case KeptForm::svg:
        return facts.svg;
    case KeptForm::svgText:
        return facts.svgText;
    case KeptForm::files:
        return facts.files;
    case KeptForm::richText:
        return facts.rich && facts.text;
    case KeptForm::picture:
        return facts.picture;
    case KeptForm::plainText:
        return facts.text;
    }
    return false;
}

std::vector<KeptForm> KeptFormRule::candidates(const CopyFacts& facts)
{
    std::vector<KeptForm> forms;
    for (const KeptForm form : preference)
        if (offers(form, facts))
            forms.push_back(form);
    return forms;
}

// `sofar.text` must be filled in before the rich forms are asked about; for the other forms the
// answer is yes whatever was read.
bool KeptFormRule::worthReading(KeptForm form, const CopyFacts& sofar)
{
    return form != KeptForm::richText || sofar.text;
}

}
