#!/usr/bin/perl
# Turns a manual written in Markdown (docs/solver.md) into its manual page, so that the page says
# what the manual says. Knows what that manual uses: headings, paragraphs, bullet lists with
# indented continuation lines, two-column tables, fenced code, `code`, **bold** and links; the
# contents list (a list of links into the page) is left out. Perl, as dpkg needs it on every Debian.
# Usage: markdown-to-man.pl INPUT.md OUTPUT NAME SECTION VERSION "WHATIS" "PAGE(N) PAGE(N)..."
use strict;
use warnings;

my ($input, $output, $name, $section, $version, $whatis, $see_also) = @ARGV;
die "usage: markdown-to-man.pl INPUT OUTPUT NAME SECTION VERSION WHATIS SEE_ALSO\n" unless defined $see_also;

# groff's names for the manual's letters and signs; any other one is written by its code point.
my %special = ("\x{00B2}" => '\\(S2', "\x{00B3}" => '\\(S3', "\x{00B7}" => '\\(md', "\x{00BD}" => '\\(12',
               "\x{00D7}" => '\\(mu', "\x{0394}" => '\\(*D', "\x{03BD}" => '\\(*n', "\x{03C0}" => '\\(*p',
               "\x{03C1}" => '\\(*r', "\x{03C6}" => '\\(*f', "\x{03C9}" => '\\(*w', "\x{2013}" => '\\(en',
               "\x{2014}" => '\\(em', "\x{2026}" => '.\\|.\\|.', "\x{2212}" => '\\-',
               "\x{221A}" => '\\(sr', "\x{2264}" => '\\(<=', "\x{2265}" => '\\(>=', "\x{2192}" => '\\(->');

# Text for roff: backslashes, minus signs in code, the letters groff has no ASCII form for.
sub escape_plain {
    my ($text) = @_;
    $text =~ s/\\/\\e/g;
    $text =~ s/([^\x00-\x7F])/exists $special{$1} ? $special{$1} : sprintf('\\[u%04X]', ord $1)/ge;
    return $text;
}
sub inline {
    my ($text) = @_;
    my $out = '';
    # Code spans first: nothing inside them is Markdown.
    for my $piece (split /(`[^`]*`)/, $text) {
        if ($piece =~ /^`(.*)`$/) {
            (my $code = escape_plain($1)) =~ s/-/\\-/g;
            $out .= "\\fB$code\\fR";
        } else {
            $piece =~ s/\[([^\]]*)\]\(#[^)]*\)/$1/g;            # a link within the manual: its words
            $piece =~ s/\[([^\]]*)\]\(([^)]*)\)/$1 <$2>/g;        # a link out: words and address
            $piece = escape_plain($piece);
            $piece =~ s/\*\*(.+?)\*\*/\\fB$1\\fR/g;
            $out .= $piece;
        }
    }
    return $out;
}
# A line of roff text must not start with a control character.
sub text_line {
    my ($line) = @_;
    return $line =~ /^[.']/ ? "\\&$line" : $line;
}

open my $in, '<:encoding(UTF-8)', $input or die "cannot read $input: $!\n";
my @lines = <$in>;
close $in;
chomp @lines;

my @roff = (".TH \U$name\E $section 2026 \"ZORVANT $version\"", '.SH NAME', "$name \\- $whatis", '.SH DESCRIPTION');
my $i = 0;
my $need_paragraph = 0;
sub paragraph { push @roff, '.PP' if $need_paragraph; $need_paragraph = 0; }
while ($i < @lines) {
    my $line = $lines[$i];
    if ($line =~ /^# /) {                                   # the title: the NAME line stands for it
        ++$i;
    } elsif ($line =~ /^## (.*)/) {
        push @roff, '.SH "' . uc(inline($1)) . '"';
        $need_paragraph = 0;
        ++$i;
    } elsif ($line =~ /^### (.*)/ || $line =~ /^\*\*([^*]+)\*\*$/) {
        push @roff, '.SS "' . inline($1) . '"';
        $need_paragraph = 0;
        ++$i;
    } elsif ($line =~ /^```/) {
        paragraph();
        push @roff, '.nf';
        for (++$i; $i < @lines && $lines[$i] !~ /^```/; ++$i) {
            (my $code = escape_plain($lines[$i])) =~ s/-/\\-/g;
            push @roff, text_line($code);
        }
        push @roff, '.fi';
        ++$i;
        $need_paragraph = 1;
    } elsif ($line =~ /^\|/) {                              # header, rule, then one row a term
        for ($i += 2; $i < @lines && $lines[$i] =~ /^\|(.*)\|\s*$/; ++$i) {
            my ($term, @rest) = map { s/^\s+|\s+$//gr } split /\|/, $1;
            push @roff, '.TP', text_line(inline($term)), text_line(inline(join(' ', @rest)));
        }
        $need_paragraph = 1;
    } elsif ($line =~ /^- \[[^\]]*\]\(#/) {                 # the contents list
        ++$i while $i < @lines && $lines[$i] =~ /^- \[[^\]]*\]\(#/;
    } elsif ($line =~ /^- (.*)/) {
        my $item = $1;
        $item .= ' ' . ($lines[$i] =~ s/^\s+//r) while ++$i < @lines && $lines[$i] =~ /^\s+\S/;
        push @roff, '.IP \\(bu 2', text_line(inline($item));
        $need_paragraph = 1;
    } elsif ($line =~ /^\s*$/) {
        $need_paragraph = 1 if @roff && $roff[-1] !~ /^\.(SH|SS)/;
        ++$i;
    } else {
        paragraph();
        push @roff, text_line(inline($line));
        ++$i;
    }
}
my @see = map { /^(.+)\((\w+)\)$/ or die "not a page: $_\n"; ".BR $1 ($2)" } split ' ', $see_also;
$see[$_] .= ',' for 0 .. $#see - 1;
push @roff, '.SH "SEE ALSO"', @see;

open my $out, '>:encoding(UTF-8)', $output or die "cannot write $output: $!\n";
print $out "$_\n" for @roff;
close $out or die "cannot write $output: $!\n";
