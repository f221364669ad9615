#include "compile/counter_caption.h"

namespace tolvek {

std::string CounterCaption::Of(long long counter) {
    if (counter_ >= 0 && counter == counter_ + 1) {
        std::size_t i = digits_;
        while (i > 0 && text_[i - 1] == '9')
            text_[--i] = '0';
        if (i > 0) {
            ++text_[i - 1];
        } else {
            text_.insert(text_.begin(), '1');
            ++digits_;
        }
    } else {
        const std::string number = std::to_string(counter);
        text_.replace(0, digits_, number);
        digits_ = number.size();
    }
    counter_ = counter;
    return text_;
}

}  // namespace tolvek
