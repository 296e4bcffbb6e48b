// Find in the report's text: the find bar and the next match.
#include "viewer/find_bar.h"
#include "viewer/fview_rel.h"
#include "viewer/text_finder.h"

void TfViewRel::OpenFindBar()
{
    FFindBar->Open();
}

void TfViewRel::FindNext()
{
    FindMatch(true);
}

void TfViewRel::FindPrevious()
{
    FindMatch(false);
}

void TfViewRel::FindMatch(bool forward)
{
    if (FFindBar->Text().isEmpty()) {
        FFindBar->Open();
        return;
    }
    if (!FilePreview.Started())
        return;
    const bool found = forward ? FFinder->FindNext(FFindBar->Text()) : FFinder->FindPrevious(FFindBar->Text());
    // A search the user cancelled found nothing, but says nothing of it.
    FFindBar->ShowNotFound(!found && !FFinder->Cancelled());
    FFindBar->ShowCount(FFinder->CountText());
}
